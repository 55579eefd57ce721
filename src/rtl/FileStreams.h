// Files read and written as C++ streams, opened close-on-exec: a program started while one is open (the
// desktop's opener, a helper tool, an installer) never inherits it. The standard file streams cannot ask for
// that, so these sit on a descriptor opened with O_CLOEXEC.
#pragma once

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <istream>
#include <ostream>
#include <string>

// A file opened for reading; failed from the start when it cannot be opened.
class InputFileStream : public std::istream {
public:
    explicit InputFileStream(const std::string& Path)
        : std::istream(nullptr), FBuffer(::open(Path.c_str(), O_RDONLY | O_CLOEXEC), std::ios::in) {
        init(&FBuffer);
        if (!FBuffer.is_open())
            setstate(std::ios::failbit);
    }

private:
    __gnu_cxx::stdio_filebuf<char> FBuffer;
};

// A file created, or emptied, for writing; failed from the start when it cannot be opened. What is written
// reaches the file by a flush or when the stream goes.
class OutputFileStream : public std::ostream {
public:
    explicit OutputFileStream(const std::string& Path)
        : std::ostream(nullptr),
          FBuffer(::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), std::ios::out) {
        init(&FBuffer);
        if (!FBuffer.is_open())
            setstate(std::ios::failbit);
    }

private:
    __gnu_cxx::stdio_filebuf<char> FBuffer;
};
