// The user-defined format: its section of the settings file, read and rewritten, and its line.
#include "exchange/user_format.h"

#include "case_name.h"
#include "common/line_file.h"
#include "pointbook/point_line.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using exchange::LoadUserFormat;
using exchange::MakeUserLine;
using exchange::SaveUserFormat;
using exchange::UserFormat;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// A current and a program directory of their own for each test.
class SettingsFolders : public testing::Test {
protected:
    SettingsFolders() {
        std::filesystem::create_directories(current());
        std::filesystem::create_directories(program());
    }
    std::filesystem::path current() const { return root_ / "current"; }
    std::filesystem::path program() const { return root_ / "program"; }
    bool Load(UserFormat& format) const { return LoadUserFormat(format, current(), program()); }

private:
    TempDir root_;
};

struct LoadCase {
    const char* what;
    std::string file;
    bool valid;
    std::string name, extension;
    std::array<int, 5> order;
    int serial;
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.what;
}

class LoadsTheSection : public SettingsFolders, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadsTheSection, FromTheCurrentDirectory) {
    const LoadCase& c = GetParam();
    WriteBytes(current() / "Commpara", c.file);
    UserFormat format;
    ASSERT_EQ(Load(format), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(format.FormatName, c.name);
    EXPECT_EQ(format.FileExt, c.extension);
    EXPECT_EQ(format.FieldOrder, c.order);
    EXPECT_EQ(format.AddSerialNo, c.serial);
}

const std::string kComPort = "[ComPort1]\r\nPort=COM1\r\nBaudRate=1200\r\n";

// A section of the three given key lines, CR LF ended.
std::string Section(const std::string& name, const std::string& extension,
                    const std::string& order) {
    return "[UserDefFormat1]\r\n" + name + "\r\n" + extension + "\r\n" + order + "\r\n";
}
const std::string kName = "DefName=A", kExtension = "DefFileExt=dat",
                  kOrder = "DefOrderWord=012340";
constexpr std::array<int, 5> kPlain{0, 1, 2, 3, 4};

// clang-format off
const LoadCase kLoadCases[] = {
    {"a plain section", "\r\n" + Section("DefName=Mine", "DefFileExt=txt", kOrder), true, "Mine", "txt", kPlain, 0},
    {"after the port section", kComPort + "\r\n" + Section(kName, "DefFileExt=csv", "DefOrderWord=401231"), true, "A", "csv", {4, 0, 1, 2, 3}, 1},
    {"before the port section with LF ends", "[UserDefFormat1]\nDefName=A\nDefFileExt=x\nDefOrderWord=000001\n" + kComPort, true, "A", "x", {0, 0, 0, 0, 0}, 1},
    {"header and key lines trimmed", "  [UserDefFormat1]\t\r\n  DefName=A  \r\n DefFileExt=dat \r\n\tDefOrderWord=012340 \r\n", true, "A", "dat", kPlain, 0},
    {"blanks after the equals sign stay in the name", Section("DefName=  My format", kExtension, kOrder), true, "  My format", "dat", kPlain, 0},
    {"a GB2312 name", Section("DefName=\xD7\xD4\xB6\xA8\xD2\xE5", kExtension, kOrder), true, "\xD7\xD4\xB6\xA8\xD2\xE5", "dat", kPlain, 0},
    {"an empty extension", Section(kName, "DefFileExt=", kOrder), true, "A", "", kPlain, 0},
    {"an extension of blanks is empty", Section(kName, "DefFileExt=   ", kOrder), true, "A", "", kPlain, 0},
    {"blanks before an extension count among its three", Section(kName, "DefFileExt= x", kOrder), true, "A", " x", kPlain, 0},
    {"a long extension keeps three bytes", Section(kName, "DefFileExt=html", kOrder), true, "A", "htm", kPlain, 0},
    {"a GB2312 extension is cut between characters", Section(kName, "DefFileExt=\xCE\xC4\xBC\xFE", kOrder), true, "A", "\xCE\xC4", kPlain, 0},
    {"a key later in the line still drops the key length", Section("X DefName=A", kExtension, kOrder), true, "e=A", "dat", kPlain, 0},
    {"the first of two sections counts", Section(kName, kExtension, kOrder) + Section("DefName=B", kExtension, kOrder), true, "A", "dat", kPlain, 0},
    {"the highest digits", Section(kName, kExtension, "DefOrderWord=444441"), true, "A", "dat", {4, 4, 4, 4, 4}, 1},
    {"no section", kComPort, false, "", "", {}, 0},
    {"an empty file", "", false, "", "", {}, 0},
    {"a lower-case header", "[userdefformat1]\r\nDefName=A\r\nDefFileExt=dat\r\nDefOrderWord=012340\r\n", false, "", "", {}, 0},
    {"only two lines after the header", "[UserDefFormat1]\r\nDefName=A\r\nDefFileExt=dat\r\n", false, "", "", {}, 0},
    {"keys in another order", Section(kExtension, kName, kOrder), false, "", "", {}, 0},
    {"a blank line inside the section", "[UserDefFormat1]\r\n\r\n" + kName + "\r\n" + kExtension + "\r\n" + kOrder + "\r\n", false, "", "", {}, 0},
    {"a comment inside the section", "[UserDefFormat1]\r\n;x\r\n" + kName + "\r\n" + kExtension + "\r\n" + kOrder + "\r\n", false, "", "", {}, 0},
    {"a name of blanks", Section("DefName=   ", kExtension, kOrder), false, "", "", {}, 0},
    {"an empty name", Section("DefName=", kExtension, kOrder), false, "", "", {}, 0},
    {"the extension key missing", Section(kName, "Ext=dat", kOrder), false, "", "", {}, 0},
    {"an order word of 5", Section(kName, kExtension, "DefOrderWord=01234"), false, "", "", {}, 0},
    {"an order word of 7", Section(kName, kExtension, "DefOrderWord=0123401"), false, "", "", {}, 0},
    {"an empty order word", Section(kName, kExtension, "DefOrderWord="), false, "", "", {}, 0},
    {"a field digit of 5", Section(kName, kExtension, "DefOrderWord=012350"), false, "", "", {}, 0},
    {"a field digit of 9", Section(kName, kExtension, "DefOrderWord=912340"), false, "", "", {}, 0},
    {"a serial digit of 2", Section(kName, kExtension, "DefOrderWord=012342"), false, "", "", {}, 0},
    {"a non-digit", Section(kName, kExtension, "DefOrderWord=01a340"), false, "", "", {}, 0},
    {"a blank inside the order word", Section(kName, kExtension, "DefOrderWord= 01234"), false, "", "", {}, 0},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(SettingsFiles, LoadsTheSection, testing::ValuesIn(kLoadCases),
                         exchange_testing::CaseName<LoadCase>);

TEST_F(SettingsFolders, LoadAnswersFalseWithoutAnySettingsFile) {
    UserFormat format;
    EXPECT_FALSE(Load(format));
}

TEST_F(SettingsFolders, LoadLooksInTheCurrentDirectoryFirst) {
    WriteBytes(program() / "Commpara", Section("DefName=Program", kExtension, kOrder));
    UserFormat format;
    ASSERT_TRUE(Load(format));
    EXPECT_EQ(format.FormatName, "Program");

    WriteBytes(current() / "Commpara", Section("DefName=Current", kExtension, kOrder));
    ASSERT_TRUE(Load(format));
    EXPECT_EQ(format.FormatName, "Current");
}

TEST_F(SettingsFolders, AFolderNamedCommparaIsNoSettingsFile) {
    std::filesystem::create_directory(current() / "Commpara");
    WriteBytes(program() / "Commpara", Section("DefName=Program", kExtension, kOrder));
    UserFormat format;
    ASSERT_TRUE(Load(format));
    EXPECT_EQ(format.FormatName, "Program");
}

TEST_F(SettingsFolders, LoadDoesNotFallBackWhenTheCurrentFileLacksTheSection) {
    WriteBytes(program() / "Commpara", Section("DefName=Program", kExtension, kOrder));
    WriteBytes(current() / "Commpara", kComPort);
    UserFormat format;
    EXPECT_FALSE(Load(format));
}

TEST_F(SettingsFolders, LoadKeepsTheDigitsReadBeforeAFault) {
    WriteBytes(current() / "Commpara", Section(kName, kExtension, "DefOrderWord=43x210"));
    UserFormat format;
    EXPECT_FALSE(Load(format));
    EXPECT_EQ(format.FieldOrder[0], 4);
    EXPECT_EQ(format.FieldOrder[1], 3);
    EXPECT_EQ(format.FieldOrder[2], 2);
}

TEST_F(SettingsFolders, SaveWithoutASettingsFileCreatesOneWithOnlyTheSection) {
    UserFormat format{"Mine", "txt", {4, 0, 1, 2, 3}, 1};
    ASSERT_FALSE(SaveUserFormat(format, current(), program()));
    EXPECT_EQ(ReadBytes(current() / "Commpara"),
              "\r\n[UserDefFormat1]\r\nDefName=Mine\r\nDefFileExt=txt\r\nDefOrderWord=401231\r\n");
    EXPECT_FALSE(std::filesystem::exists(program() / "Commpara"));
}

TEST_F(SettingsFolders, SaveKeepsThePortSectionAndLeavesOneSectionAtTheEnd) {
    WriteBytes(
        current() / "Commpara",
        "[ComPort1]\r\n\r\nPort=COM2\r\n[UserDefFormat1]\r\nDefName=Old\r\nDefFileExt=dat\r\n"
        "DefOrderWord=012340\r\n  \r\nBaudRate=9600\r\nStray DefName=x\r\n");
    UserFormat format{"New", "", {0, 1, 2, 3, 4}, 0};
    ASSERT_FALSE(SaveUserFormat(format, current(), program()));
    ASSERT_FALSE(SaveUserFormat(format, current(), program()));
    EXPECT_EQ(ReadBytes(current() / "Commpara"),
              "[ComPort1]\r\nPort=COM2\r\nBaudRate=9600\r\n\r\n[UserDefFormat1]\r\nDefName=New\r\n"
              "DefFileExt=\r\nDefOrderWord=012340\r\n");
}

TEST_F(SettingsFolders, SaveReadsTheProgramFileAndWritesIntoTheCurrentDirectory) {
    const std::string program_file = "[ComPort1]\r\nPort=COM3\r\n";
    WriteBytes(program() / "Commpara", program_file);
    UserFormat format{"A", "b", {0, 1, 2, 3, 4}, 0};
    ASSERT_FALSE(SaveUserFormat(format, current(), program()));
    EXPECT_EQ(ReadBytes(program() / "Commpara"), program_file);
    EXPECT_EQ(ReadBytes(current() / "Commpara"),
              "[ComPort1]\r\nPort=COM3\r\n\r\n[UserDefFormat1]\r\nDefName=A\r\nDefFileExt=b\r\n"
              "DefOrderWord=012340\r\n");
}

// With the user's configuration folder standing for the program's directory, the definition
// goes where the next lookup finds it: the file found, else the one in that folder.
TEST_F(SettingsFolders, SaveWhereFoundRewritesTheFileTheLookupFinds) {
    const UserFormat format{"A", "b", {0, 1, 2, 3, 4}, 0};
    const std::string section =
        "\r\n[UserDefFormat1]\r\nDefName=A\r\nDefFileExt=b\r\nDefOrderWord=012340\r\n";
    const auto target = exchange::UserFormatTarget::utWhereFound;

    ASSERT_FALSE(SaveUserFormat(format, current(), program(), target));
    EXPECT_EQ(ReadBytes(program() / "Commpara"), section);
    EXPECT_FALSE(std::filesystem::exists(current() / "Commpara"));

    WriteBytes(program() / "Commpara", "[ComPort1]\r\nPort=COM3\r\n");
    ASSERT_FALSE(SaveUserFormat(format, current(), program(), target));
    EXPECT_EQ(ReadBytes(program() / "Commpara"), "[ComPort1]\r\nPort=COM3\r\n" + section);
    EXPECT_FALSE(std::filesystem::exists(current() / "Commpara"));

    const std::string program_file = ReadBytes(program() / "Commpara");
    WriteBytes(current() / "Commpara", "[ComPort1]\r\nPort=COM4\r\n");
    ASSERT_FALSE(SaveUserFormat(format, current(), program(), target));
    EXPECT_EQ(ReadBytes(current() / "Commpara"), "[ComPort1]\r\nPort=COM4\r\n" + section);
    EXPECT_EQ(ReadBytes(program() / "Commpara"), program_file);
}

TEST_F(SettingsFolders, SavedDefinitionLoadsBack) {
    UserFormat saved{"\xD7\xD4\xB6\xA8\xD2\xE5", "xyz", {3, 2, 1, 0, 4}, 1};
    ASSERT_FALSE(SaveUserFormat(saved, current(), program()));
    UserFormat loaded;
    ASSERT_TRUE(Load(loaded));
    EXPECT_EQ(loaded.FormatName, saved.FormatName);
    EXPECT_EQ(loaded.FileExt, saved.FileExt);
    EXPECT_EQ(loaded.FieldOrder, saved.FieldOrder);
    EXPECT_EQ(loaded.AddSerialNo, saved.AddSerialNo);
}

TEST_F(SettingsFolders, ASavedEmptyNameCannotBeLoaded) {
    ASSERT_FALSE(SaveUserFormat(UserFormat{"", "dat", {0, 1, 2, 3, 4}, 0}, current(), program()));
    UserFormat format;
    EXPECT_FALSE(Load(format));
}

TEST_F(SettingsFolders, AFailedSaveReportsAndKeepsTheOldFile) {
    // A directory where the settings file should be: no write can replace it.
    std::filesystem::create_directories(current() / "Commpara");
    const common::Status error =
        SaveUserFormat(UserFormat{"A", "dat", {0, 1, 2, 3, 4}, 0}, current(), program());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file.filename(), "Commpara");
    EXPECT_TRUE(std::filesystem::is_directory(current() / "Commpara"));
}

TEST_F(SettingsFolders, ASaveIntoAMissingDirectoryReports) {
    const std::filesystem::path file_as_folder = current() / "plain";
    WriteBytes(file_as_folder, "x");
    EXPECT_TRUE(
        SaveUserFormat(UserFormat{"A", "dat", {0, 1, 2, 3, 4}, 0}, file_as_folder, program()));
    EXPECT_EQ(ReadBytes(file_as_folder), "x");
}

TEST(DefaultUserFormat, IsTheExportDefault) {
    const UserFormat format = exchange::DefaultUserFormat();
    EXPECT_EQ(format.FormatName, "\xD7\xD4\xB6\xA8\xD2\xE5\xCA\xFD\xBE\xDD\xB8\xF1\xCA\xBD");
    EXPECT_EQ(format.FileExt, "dat");
    EXPECT_EQ(format.FieldOrder, (std::array<int, 5>{0, 1, 2, 3, 4}));
    EXPECT_EQ(format.AddSerialNo, 0);
}

TEST(UserFieldCodes, AreTheDialogItemsInCodeOrder) {
    const char* items[] = {"点号", "N", "E", "Z", "特征码"};
    for (std::size_t code = 0; code < 5; ++code)
        EXPECT_STREQ(exchange::kUserFieldCodes[code].item, items[code]);
}

struct LineCase {
    const char* what;
    std::string order_word;
    long sequence;
    std::string point_line;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.what;
}

UserFormat FromOrderWord(const std::string& word) {
    UserFormat format;
    for (std::size_t i = 0; i < 5; ++i)
        format.FieldOrder[i] = word[i] - '0';
    format.AddSerialNo = word[5] - '0';
    return format;
}

class UserLine : public testing::TestWithParam<LineCase> {};

TEST_P(UserLine, IsWrittenInTheFieldOrder) {
    const LineCase& c = GetParam();
    EXPECT_EQ(MakeUserLine(c.sequence, c.point_line, FromOrderWord(c.order_word)), c.expected);
}

const std::string kTree = pointbook::MakePointLine("P1", "TREE", "350.123", "120.456", "45.600");
const std::string kNoCode = pointbook::MakePointLine("P1", "", "350.123", "120.456", "45.600");

const LineCase kLineCases[] = {
    {"plain order", "012340", 1, kTree, "P1,350.123,120.456,45.600,TREE"},
    {"plain order without a code has no trailing comma", "012340", 1, kNoCode,
     "P1,350.123,120.456,45.600"},
    {"serial number and code first", "401231", 1, kTree, "1,TREE,P1,350.123,120.456,45.600"},
    {"an empty first field keeps its comma", "401231", 1, kNoCode, "1,,P1,350.123,120.456,45.600"},
    {"the name five times", "000001", 27, kTree, "27,P1,P1,P1,P1,P1"},
    {"an empty code in the middle is written", "041230", 3, kNoCode, "P1,,350.123,120.456,45.600"},
    {"a large sequence number", "321001", 15999, kTree, "15999,45.600,120.456,350.123,P1,P1"},
};
INSTANTIATE_TEST_SUITE_P(OrderWords, UserLine, testing::ValuesIn(kLineCases),
                         exchange_testing::CaseName<LineCase>);

TEST(UserLine, NeverFailsOnFieldCodesOutOfRange) {
    UserFormat format{"A", "dat", {0, 9, -1, 3, 7}, 0};
    EXPECT_EQ(MakeUserLine(1, kTree, format), "P1,,,45.600");
}

} // namespace
