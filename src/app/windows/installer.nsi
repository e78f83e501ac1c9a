; The Windows setup program (makensis, from scripts/windows-package): installs the deployed
; folder under Program Files, a Start menu entry named as the desktop entry names the program,
; the .JPT job type (Windows compares extensions in any case) opening the window, and an
; uninstaller that removes exactly the files it installed, so the user's settings and jobs stay.
; Installed under Program Files, the programs keep their settings in %LOCALAPPDATA%\stationlink.
;   makensis -DVERSION=x.y.z -DDEPLOYED=<folder> -DFILES=<list.nsh> -DOUTFILE=<setup.exe>
; FILES holds the installed files' removal, written from the same folder.
; A 64-bit setup program, like the programs it installs (and Wine without its 32-bit part runs it).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\StationLink"
!define JOB_TYPE "StationLink.Job"

Name "StationLink ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\StationLink"
RequestExecutionLevel admin

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString ProgramName ${LANG_SIMPCHINESE} "全站仪通讯"
LangString ProgramName ${LANG_ENGLISH} "StationLink"
LangString JobTypeName ${LANG_SIMPCHINESE} "全站仪坐标记录文件"
LangString JobTypeName ${LANG_ENGLISH} "StationLink job"

Section "StationLink"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${DEPLOYED}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateDirectory "$SMPROGRAMS"
    CreateShortcut "$SMPROGRAMS\$(ProgramName).lnk" "$INSTDIR\bin\stationlink.exe"

    WriteRegStr HKLM "Software\Classes\.jpt" "" "${JOB_TYPE}"
    WriteRegStr HKLM "Software\Classes\${JOB_TYPE}" "" "$(JobTypeName)"
    WriteRegStr HKLM "Software\Classes\${JOB_TYPE}\DefaultIcon" "" "$INSTDIR\bin\stationlink.exe,0"
    WriteRegStr HKLM "Software\Classes\${JOB_TYPE}\shell\open\command" "" \
        '"$INSTDIR\bin\stationlink.exe" "%1"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "$(ProgramName)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "StationLink"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\stationlink.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\$(ProgramName).lnk"
    DeleteRegKey HKLM "Software\Classes\${JOB_TYPE}"
    ReadRegStr $0 HKLM "Software\Classes\.jpt" ""
    StrCmp $0 "${JOB_TYPE}" 0 +2
        DeleteRegKey HKLM "Software\Classes\.jpt"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; Only the files installed, then their folders where they are left empty.
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR\bin"
    RMDir "$INSTDIR"
SectionEnd
