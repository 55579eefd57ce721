// The run-time library's exception classes. Every exception the framework and the system raise derives from
// Exception and carries its text in Message.
#pragma once

#include <exception>
#include <string>

// Deriving from std::exception lets a handler for that type, such as the one in RunStartup,
// receive these classes too.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    // The pointer refers to Message itself, so it holds only while the exception lives and its
    // text is unchanged.
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// Inheriting the constructors gives each class the one that takes the message. The semicolon after
// the class is supplied where the macro is used.
#define KV_DECLARE_EXCEPTION(Name, Base)                                                                     \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    }

KV_DECLARE_EXCEPTION(EAbort, Exception);
KV_DECLARE_EXCEPTION(EConvertError, Exception);
KV_DECLARE_EXCEPTION(EInOutError, Exception);
KV_DECLARE_EXCEPTION(EOutOfMemory, Exception);
KV_DECLARE_EXCEPTION(EListError, Exception);
// A handler for EListError catches this one too, so a handler for the derived class must stand
// before it.
KV_DECLARE_EXCEPTION(EStringListError, EListError);
KV_DECLARE_EXCEPTION(EStreamError, Exception);
KV_DECLARE_EXCEPTION(EReadError, EStreamError);
KV_DECLARE_EXCEPTION(EWriteError, EStreamError);
KV_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
// Two levels below EStreamError: a handler for either base also catches a failed open.
KV_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
KV_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
KV_DECLARE_EXCEPTION(EInvalidOperation, Exception);
KV_DECLARE_EXCEPTION(EInvalidPointer, Exception);
KV_DECLARE_EXCEPTION(ERangeError, Exception);
