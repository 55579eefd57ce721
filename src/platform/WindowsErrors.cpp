/*
 * Translates errno values into Windows error codes with a single switch, the codes being defined
 * locally so that no Windows header is needed. Several errno values share one code, so a result
 * cannot be turned back into its errno.
 */
#include "platform/WindowsErrors.h"

#include <cerrno>

namespace platform {

namespace {

enum : std::int32_t {
    ERROR_INVALID_FUNCTION = 1,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_BAD_UNIT = 20,
    ERROR_NOT_READY = 21,
    ERROR_GEN_FAILURE = 31,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_BROKEN_PIPE = 109,
    ERROR_SEM_TIMEOUT = 121,
    ERROR_OPERATION_ABORTED = 995,
    ERROR_IO_DEVICE = 1117,
    ERROR_DEVICE_NOT_CONNECTED = 1167,
};

} // namespace

std::int32_t WindowsErrorOf(int Errno) {
    switch (Errno) {
    case 0:
        return 0;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    // Windows refuses a port that another program holds as access denied.
    case EACCES:
    case EPERM:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    // ENODEV gives 20 but ENXIO gives 1167, so a caller that tests for a missing device has to
    // know both codes.
    case ENODEV:
        return ERROR_BAD_UNIT;
    case ENXIO:
    case ENOTCONN:
        return ERROR_DEVICE_NOT_CONNECTED;
    case EIO:
        return ERROR_IO_DEVICE;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOTTY:
        return ERROR_INVALID_FUNCTION;
    // On Linux EWOULDBLOCK has the same value as EAGAIN; a case of its own would not compile.
    case EAGAIN:
        return ERROR_NOT_READY;
    case ECANCELED:
    case EINTR:
        return ERROR_OPERATION_ABORTED;
    // Unlisted and negative numbers end here, so only 0 ever reads as success.
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace platform
