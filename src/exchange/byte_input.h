// Where the bytes to convert come from: a file, or standard input. A format that must be read
// twice (a count first, then the records) asks for a rewindable input; standard input or a
// pipe is then first copied into an anonymous temporary file that vanishes with the process.
#pragma once

#include "common/error.h"
#include "common/line_file.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace exchange {

enum class InputPasses { ipOnce, ipSeveral };

class ByteInput {
public:
    ByteInput() = default;
    ByteInput(const ByteInput&) = delete;
    ByteInput& operator=(const ByteInput&) = delete;
    ~ByteInput();

    // "-" is standard input; any other name a file. Fails with the reason when the file
    // cannot be opened (or is a directory), or when standard input cannot be copied.
    common::Status Open(const std::string& name, InputPasses passes);
    // The file of that path, whatever its name.
    common::Status OpenFile(const std::filesystem::path& file, InputPasses passes);

    std::FILE* Stream() const { return stream_; }
    // The name errors give: the file as given, or "-".
    const std::filesystem::path& Name() const { return name_; }

    // Call before each reading pass: the first starts where the input stands, every later one
    // goes back there (which needs InputPasses::ipSeveral).
    common::Status BeginPass();

    // The read error for an errno value, naming this input.
    common::Error ReadError(int error_number) const;
    // The same for a line reader of the stream that stopped (a read error, a line too long).
    common::Error ReadError(const common::LineStream& lines) const;

private:
    common::Status PrepareForPasses(InputPasses passes);
    common::Status CopyIntoSpool();

    std::filesystem::path name_;
    std::FILE* stream_ = nullptr;
    bool owned_ = false;
    long start_ = 0; // where the first pass began
    bool read_ = false;
};

} // namespace exchange
