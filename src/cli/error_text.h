// A core error as the command line tells it, in the message language: the core's operation
// texts (Chinese, as the window shows them) have English messages of their own here.
#pragma once

#include "common/error.h"

#include <string>

namespace cli {

// "cannot read file 'job.JPT': No such file or directory" in English,
// "无法读取文件“job.JPT”：<reason>" in Chinese; the reason is the C library's, in its language.
std::string ErrorText(const common::Error& error);

} // namespace cli
