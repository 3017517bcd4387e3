// The service control manager as drivers use it: open the manager, create, open, configure,
// start, query and delete services. Services are kept where Windows keeps their configuration,
// under HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\NAME, together with their running
// state, so a later process of the same root sees what an earlier one did. Nothing runs: a
// started service only counts as running.
#pragma once

#include "platform/base/types.h"

typedef struct SC_HANDLE__* SC_HANDLE;

enum : DWORD {
  ERROR_SERVICE_DOES_NOT_EXIST = 1060,
  ERROR_SERVICE_ALREADY_RUNNING = 1056,
  ERROR_SERVICE_EXISTS = 1073,
  ERROR_SERVICE_MARKED_FOR_DELETE = 1072,
  ERROR_INVALID_SERVICE_CONTROL = 1052,
};

enum : DWORD {
  SC_MANAGER_CONNECT = 0x0001,
  SC_MANAGER_CREATE_SERVICE = 0x0002,
  SC_MANAGER_ALL_ACCESS = 0xF003F,
  SERVICE_QUERY_CONFIG = 0x0001,
  SERVICE_CHANGE_CONFIG = 0x0002,
  SERVICE_QUERY_STATUS = 0x0004,
  SERVICE_START = 0x0010,
  SERVICE_ALL_ACCESS = 0xF01FF,
  SERVICE_DELETE = 0x10000,
};

enum : DWORD {
  SERVICE_WIN32_OWN_PROCESS = 0x10,
  SERVICE_AUTO_START = 2,
  SERVICE_DEMAND_START = 3,
  SERVICE_ERROR_NORMAL = 1,
  SERVICE_NO_CHANGE = 0xFFFFFFFF,
  SERVICE_STOPPED = 1,
  SERVICE_RUNNING = 4,
};

typedef struct _SERVICE_STATUS {
  DWORD dwServiceType;
  DWORD dwCurrentState;
  DWORD dwControlsAccepted;
  DWORD dwWin32ExitCode;
  DWORD dwServiceSpecificExitCode;
  DWORD dwCheckPoint;
  DWORD dwWaitHint;
} SERVICE_STATUS, *LPSERVICE_STATUS;

// Failure: NULL or FALSE with the error set. Changing services needs administrator rights
// (ERROR_ACCESS_DENIED otherwise).
VD_WINAPI SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD access);
VD_WINAPI SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD access);
// `dependencies` is a list of NUL-terminated names ended by an empty one.
VD_WINAPI SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR serviceName, LPCWSTR displayName, DWORD access,
                                   DWORD serviceType, DWORD startType, DWORD errorControl, LPCWSTR binaryPath,
                                   LPCWSTR loadOrderGroup, LPDWORD tagId, LPCWSTR dependencies, LPCWSTR startName,
                                   LPCWSTR password);
VD_WINAPI BOOL ChangeServiceConfigW(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl,
                                    LPCWSTR binaryPath, LPCWSTR loadOrderGroup, LPDWORD tagId, LPCWSTR dependencies,
                                    LPCWSTR startName, LPCWSTR password, LPCWSTR displayName);
VD_WINAPI BOOL StartServiceW(SC_HANDLE service, DWORD argumentCount, LPCWSTR* arguments);
VD_WINAPI BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status);
VD_WINAPI BOOL DeleteService(SC_HANDLE service);
VD_WINAPI BOOL CloseServiceHandle(SC_HANDLE handle);
