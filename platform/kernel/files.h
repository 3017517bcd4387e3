// Files on the virtual drive: CreateFile with its dispositions and error codes, reading,
// writing, seeking, sizes and times through file handles, and the name-level calls (delete,
// copy, move, attributes, directories, FindFirstFile/FindNextFile, OpenFile with OF_EXIST).
// Names are Windows paths, matched case-insensitively (virtual_drive.h). Share modes are
// accepted and not enforced. The read-only attribute is the host file's owner write bit, and
// is checked by us (so it holds even for a privileged host user). ReadFile obeys the machine
// profile's failFileReadAt fault.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/sync.h"

enum : DWORD {
  GENERIC_READ = 0x80000000,
  GENERIC_WRITE = 0x40000000,
  GENERIC_EXECUTE = 0x20000000,
  GENERIC_ALL = 0x10000000,
  FILE_READ_DATA = 0x0001,
  FILE_WRITE_DATA = 0x0002,
  FILE_APPEND_DATA = 0x0004,

  FILE_SHARE_READ = 0x1,
  FILE_SHARE_WRITE = 0x2,
  FILE_SHARE_DELETE = 0x4,

  CREATE_NEW = 1,
  CREATE_ALWAYS = 2,
  OPEN_EXISTING = 3,
  OPEN_ALWAYS = 4,
  TRUNCATE_EXISTING = 5,

  FILE_ATTRIBUTE_READONLY = 0x01,
  FILE_ATTRIBUTE_HIDDEN = 0x02,
  FILE_ATTRIBUTE_SYSTEM = 0x04,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_ARCHIVE = 0x20,
  FILE_ATTRIBUTE_NORMAL = 0x80,
  FILE_ATTRIBUTE_TEMPORARY = 0x100,
  FILE_FLAG_DELETE_ON_CLOSE = 0x04000000,
  FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000,
  FILE_FLAG_RANDOM_ACCESS = 0x10000000,
  FILE_FLAG_WRITE_THROUGH = 0x80000000,

  FILE_BEGIN = 0,
  FILE_CURRENT = 1,
  FILE_END = 2,

  INVALID_FILE_SIZE = 0xFFFFFFFF,
  INVALID_SET_FILE_POINTER = 0xFFFFFFFF,
  INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF,

  MOVEFILE_REPLACE_EXISTING = 0x1,
  MOVEFILE_COPY_ALLOWED = 0x2,
  MOVEFILE_DELAY_UNTIL_REBOOT = 0x4,
  MOVEFILE_WRITE_THROUGH = 0x8,

  ERROR_READ_FAULT = 30,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_NEGATIVE_SEEK = 131,
  ERROR_DIRECTORY = 267,
};

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);

// OpenFile's record; the path name is the ANSI full path of the file found.
enum { OFS_MAXPATHNAME = 128 };
typedef struct _OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT, *POFSTRUCT;
static_assert(sizeof(OFSTRUCT) == 136);

typedef int HFILE;
enum : int { HFILE_ERROR = -1 };
enum : UINT {
  OF_READ = 0x0000,
  OF_WRITE = 0x0001,
  OF_READWRITE = 0x0002,
  OF_DELETE = 0x0200,
  OF_EXIST = 0x4000,
};

// CREATE_ALWAYS and OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS as the
// last error (0 when they created it); CREATE_NEW on an existing file fails with
// ERROR_FILE_EXISTS; OPEN_EXISTING and TRUNCATE_EXISTING on a missing one with
// ERROR_FILE_NOT_FOUND; a missing folder gives ERROR_PATH_NOT_FOUND; a folder or a read-only
// file opened for writing ERROR_ACCESS_DENIED. Failure returns INVALID_HANDLE_VALUE.
VD_WINAPI HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
VD_WINAPI HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Overlapped I/O is not supported (a non-NULL overlapped record fails with ERROR_NOT_SUPPORTED).
VD_WINAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
VD_WINAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                         LPOVERLAPPED overlapped);
VD_WINAPI DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
VD_WINAPI DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
VD_WINAPI BOOL SetEndOfFile(HANDLE file);
VD_WINAPI BOOL FlushFileBuffers(HANDLE file);
VD_WINAPI BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);

VD_WINAPI BOOL DeleteFileW(LPCWSTR fileName);
VD_WINAPI BOOL DeleteFileA(LPCSTR fileName);
VD_WINAPI BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists);
VD_WINAPI BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists);
// MOVEFILE_DELAY_UNTIL_REBOOT moves (or, with a NULL new name, deletes) at once: this machine
// has no reboot to wait for.
VD_WINAPI BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);
VD_WINAPI BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName);
// Folders: FILE_ATTRIBUTE_DIRECTORY; files: FILE_ATTRIBUTE_ARCHIVE, with READONLY when set.
VD_WINAPI DWORD GetFileAttributesW(LPCWSTR fileName);
VD_WINAPI DWORD GetFileAttributesA(LPCSTR fileName);
// Only FILE_ATTRIBUTE_READONLY has an effect; the other bits are accepted.
VD_WINAPI BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);
VD_WINAPI BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
VD_WINAPI BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
VD_WINAPI BOOL RemoveDirectoryW(LPCWSTR pathName);

// The last component may hold '*' and '?', matched case-insensitively; "*.*" also matches
// names without a dot. "." and ".." are listed in every folder but the root, as Windows does.
VD_WINAPI HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
VD_WINAPI BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
VD_WINAPI BOOL FindClose(HANDLE find);

// Only OF_EXIST (and OF_DELETE) are served: 1 when the file exists, HFILE_ERROR otherwise. A
// name without a folder is looked for in the system folder, then the Windows folder. Other
// styles fail with ERROR_NOT_SUPPORTED.
VD_WINAPI HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT openBuffer, UINT style);

namespace vdplatform {

// Closes a file handle; false when `object` is not one (the CloseHandle dispatch).
VD_PLATFORM_API bool CloseFileHandle(HANDLE object);

}  // namespace vdplatform
