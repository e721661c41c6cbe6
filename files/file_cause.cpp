#include "file_cause.h"

#include <cerrno>

namespace t9l53 {

FileCause FileCauseFromErrno(int error) {
    switch (error) {
        case 0:
            return FileCause::None;
        case ENOENT:
            return FileCause::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return FileCause::BadPath;
        case EMFILE:
        case ENFILE:
            return FileCause::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:  // opening a folder as a file is refused as access denied elsewhere too
            return FileCause::AccessDenied;
        case ETXTBSY:
        case EBUSY:
            return FileCause::SharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // the file cannot grow any further
            return FileCause::DiskFull;
        case EIO:
            return FileCause::HardwareIo;
        default:
            return FileCause::Generic;
    }
}

}  // namespace t9l53
