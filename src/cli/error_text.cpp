// The command line's text of a core error.
#include "cli/error_text.h"

#include "common/messages.h"
#include "common/open_file.h"

#include <cstring>

namespace cli {
namespace {

// The core's operation texts and the command line's message for each; a text not listed is
// the core's own and is passed through the catalog as it is.
struct OperationText {
    const char* core;
    const char* message;
};
constexpr OperationText kOperations[] = {
    {common::kCannotRead, common::Mark("cannot read file")},
    {common::kCannotWrite, common::Mark("cannot write file")},
    {"无法建立伪终端", common::Mark("cannot create a pseudo-terminal")},
    {"无法读取伪终端", common::Mark("cannot read the pseudo-terminal")},
    {"无法写入伪终端", common::Mark("cannot write to the pseudo-terminal")},
    {"数据格式不符，无法导入！",
     common::Mark("the data does not have the format's layout; nothing was read")},
};

const char* OperationMessage(const std::string& operation) {
    for (const OperationText& row : kOperations)
        if (operation == row.core)
            return common::Tr(row.message);
    return common::Tr(operation.c_str());
}

} // namespace

std::string ErrorText(const common::Error& error) {
    const char* operation = OperationMessage(error.operation);
    const std::string file = common::Utf8FromPath(error.file);
    if (!error.file.empty() && !error.reason.empty())
        return common::FormatText(common::Tr("%s '%s': %s"), operation, file.c_str(),
                                  error.reason.c_str());
    if (!error.file.empty())
        return common::FormatText(common::Tr("%s '%s'"), operation, file.c_str());
    if (!error.reason.empty())
        return common::FormatText(common::Tr("%s: %s"), operation, error.reason.c_str());
    return operation;
}

} // namespace cli
