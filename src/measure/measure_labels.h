// The Chinese labels of the survey block (record type 1), as GB2312 bytes: content is written
// in the code page it is shown and saved in. Each constant's text stands in its comment.
#pragma once

namespace measure {

// 点号名：
inline constexpr const char* kPointNameLabel = "\xB5\xE3\xBA\xC5\xC3\xFB\xA3\xBA";
// 标识符：
inline constexpr const char* kCodeLabel = "\xB1\xEA\xCA\xB6\xB7\xFB\xA3\xBA";
// 水平角：
inline constexpr const char* kHorizontalAngleLabel = "\xCB\xAE\xC6\xBD\xBD\xC7\xA3\xBA";
// 垂直角：
inline constexpr const char* kVerticalAngleLabel = "\xB4\xB9\xD6\xB1\xBD\xC7\xA3\xBA";
// 斜距：
inline constexpr const char* kSlopeDistanceLabel = "\xD0\xB1\xBE\xE0\xA3\xBA";
// 测站坐标：
inline constexpr const char* kStationCoordinatesLabel = "\xB2\xE2\xD5\xBE\xD7\xF8\xB1\xEA\xA3\xBA";
// 仪器高：
inline constexpr const char* kInstrumentHeightLabel = "\xD2\xC7\xC6\xF7\xB8\xDF\xA3\xBA";
// 棱镜高：
inline constexpr const char* kPrismHeightLabel = "\xC0\xE2\xBE\xB5\xB8\xDF\xA3\xBA";
// ：(the full-width colon)
inline constexpr const char* kFullWidthColon = "\xA3\xBA";

} // namespace measure
