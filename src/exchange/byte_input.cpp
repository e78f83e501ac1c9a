// Opening the input, with standard input spooled when it must be read twice.
#include "exchange/byte_input.h"

#include "common/open_file.h"

#include <cerrno>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace exchange {

ByteInput::~ByteInput() {
    if (owned_ && stream_)
        std::fclose(stream_);
}

common::Error ByteInput::ReadError(int error_number) const {
    return common::Error{common::kCannotRead, name_,
                         common::SystemReason(error_number ? error_number : EIO)};
}

common::Error ByteInput::ReadError(const common::LineStream& lines) const {
    return common::Error{common::kCannotRead, name_, lines.FailureReason()};
}

common::Status ByteInput::Open(const std::string& name, InputPasses passes) {
    if (name != "-")
        return OpenFile(common::PathFromUtf8(name), passes);
    name_ = name;
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    stream_ = stdin;
    return PrepareForPasses(passes);
}

common::Status ByteInput::OpenFile(const std::filesystem::path& file, InputPasses passes) {
    name_ = file;
    std::error_code code;
    if (std::filesystem::is_directory(name_, code))
        return ReadError(EISDIR);
    errno = 0;
    stream_ = common::OpenFile(file, "rb");
    if (!stream_)
        return ReadError(errno);
    owned_ = true;
    return PrepareForPasses(passes);
}

common::Status ByteInput::PrepareForPasses(InputPasses passes) {
    if (passes == InputPasses::ipOnce)
        return {};
    // Standard input may start in the middle of a file; a pipe cannot be read twice at all,
    // so its bytes are kept in a copy to read from.
    start_ = std::ftell(stream_);
    if (start_ < 0 || std::fseek(stream_, start_, SEEK_SET) != 0)
        return CopyIntoSpool();
    return {};
}

common::Status ByteInput::CopyIntoSpool() {
    errno = 0;
    std::FILE* spool = std::tmpfile();
    if (!spool)
        return common::Error{common::kCannotWrite, "", common::SystemReason(errno ? errno : EIO)};
    std::vector<char> block(1 << 20);
    for (;;) {
        const std::size_t count = std::fread(block.data(), 1, block.size(), stream_);
        if (count == 0)
            break;
        if (std::fwrite(block.data(), 1, count, spool) != count) {
            const int error_number = errno;
            std::fclose(spool);
            return common::Error{common::kCannotWrite, "",
                                 common::SystemReason(error_number ? error_number : EIO)};
        }
    }
    const bool failed = std::ferror(stream_);
    const int error_number = errno;
    if (owned_)
        std::fclose(stream_);
    stream_ = spool;
    owned_ = true;
    start_ = 0;
    if (failed)
        return ReadError(error_number);
    return std::fseek(stream_, 0, SEEK_SET) == 0 ? common::Status{} : ReadError(errno);
}

common::Status ByteInput::BeginPass() {
    if (!read_) {
        read_ = true;
        return {};
    }
    errno = 0;
    if (std::fseek(stream_, start_, SEEK_SET) != 0)
        return ReadError(errno);
    std::clearerr(stream_);
    return {};
}

} // namespace exchange
