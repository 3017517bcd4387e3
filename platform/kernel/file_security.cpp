// Security identifiers, access lists and the recorded security of files.
#include "platform/kernel/file_security.h"

#include <cstring>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/access_token.h"
#include "platform/base/unicode.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"

namespace {

constexpr char16_t kRecordKey[] = u"SYSTEM\\VdFileSecurity";
constexpr BYTE kAclRevision = 2;
constexpr BYTE kAccessAllowedAceType = 0;

// The binary identifier: revision, count, authority (big-endian 48 bits), sub-authorities.
struct SidHeader {
  BYTE Revision;
  BYTE SubAuthorityCount;
  BYTE IdentifierAuthority[6];
};

struct AceHeader {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
  DWORD Mask;
};

// (type, sub-authorities) of the identifiers we know; authority 5 (NT) for all.
struct KnownSid {
  WELL_KNOWN_SID_TYPE type;
  std::vector<DWORD> subAuthorities;
};
const KnownSid kKnownSids[] = {
    {WinLocalSystemSid, {18}},
    {WinBuiltinAdministratorsSid, {32, 544}},
    {WinBuiltinUsersSid, {32, 545}},
};

size_t SidSize(const void* sid) {
  const auto* header = static_cast<const SidHeader*>(sid);
  return sizeof(SidHeader) + header->SubAuthorityCount * sizeof(DWORD);
}

bool ValidSid(const void* sid) {
  if (!sid) return false;
  const auto* header = static_cast<const SidHeader*>(sid);
  return header->Revision == 1 && header->SubAuthorityCount <= 15;
}

std::u16string SidText(const void* sid) {
  const auto* header = static_cast<const SidHeader*>(sid);
  unsigned long long authority = 0;
  for (BYTE b : header->IdentifierAuthority) authority = (authority << 8) | b;
  std::string text = "S-1-" + std::to_string(authority);
  const auto* sub = reinterpret_cast<const BYTE*>(sid) + sizeof(SidHeader);
  for (BYTE i = 0; i < header->SubAuthorityCount; ++i) {
    DWORD value = 0;
    std::memcpy(&value, sub + i * sizeof(DWORD), sizeof value);
    text += "-" + std::to_string(value);
  }
  return vdplatform::Utf8ToUtf16(text);
}

std::u16string Hex(DWORD value) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string text;
  do {
    text.insert(text.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value);
  return u"0x" + text;
}

// The access list as "(A;;mask;;;sid)" entries; empty for an invalid list.
std::u16string AclText(const ACL* acl) {
  if (!acl || acl->AclRevision != kAclRevision || acl->AclSize < sizeof(ACL)) return {};
  std::u16string text;
  const auto* bytes = reinterpret_cast<const BYTE*>(acl);
  size_t at = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    if (at + sizeof(AceHeader) > acl->AclSize) return {};
    AceHeader ace;
    std::memcpy(&ace, bytes + at, sizeof ace);
    if (ace.AceSize < sizeof(AceHeader) + sizeof(SidHeader) || at + ace.AceSize > acl->AclSize) return {};
    const BYTE* sid = bytes + at + sizeof(AceHeader);
    if (!ValidSid(sid) || sizeof(AceHeader) + SidSize(sid) > ace.AceSize) return {};
    text += u"(A;;" + Hex(ace.Mask) + u";;;" + SidText(sid) + u")";
    at += ace.AceSize;
  }
  return text;
}

// True for a file with no recorded owner (the installer's, an administrator) or one owned by
// the Administrators group or the local system.
bool OwnedByAdministrators(std::u16string_view ownerPart) {
  return ownerPart.empty() || ownerPart == u"O:S-1-5-32-544" || ownerPart == u"O:S-1-5-18";
}

std::u16string RecordName(std::u16string_view path) {
  std::u16string name(path);
  for (auto& c : name) c = vdplatform::WideToUpper(c);
  return name;
}

}  // namespace

BOOL CreateWellKnownSid(WELL_KNOWN_SID_TYPE type, PSID, PSID sid, DWORD* size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (const KnownSid& known : kKnownSids) {
    if (known.type != type) continue;
    const DWORD needed = static_cast<DWORD>(sizeof(SidHeader) + known.subAuthorities.size() * sizeof(DWORD));
    if (!sid || *size < needed) {
      *size = needed;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    SidHeader header = {1, static_cast<BYTE>(known.subAuthorities.size()), {0, 0, 0, 0, 0, 5}};
    std::memcpy(sid, &header, sizeof header);
    std::memcpy(static_cast<BYTE*>(sid) + sizeof header, known.subAuthorities.data(),
                known.subAuthorities.size() * sizeof(DWORD));
    *size = needed;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

DWORD SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldAcl, PACL* newAcl) {
  if (!newAcl || (count && !entries)) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> list(sizeof(ACL));
  WORD aces = 0;
  if (oldAcl) {
    if (AclText(oldAcl).empty() && oldAcl->AceCount) return ERROR_INVALID_PARAMETER;
    const auto* bytes = reinterpret_cast<const BYTE*>(oldAcl);
    list.insert(list.end(), bytes + sizeof(ACL), bytes + oldAcl->AclSize);
    aces = oldAcl->AceCount;
  }
  for (ULONG i = 0; i < count; ++i) {
    const EXPLICIT_ACCESS_W& entry = entries[i];
    if (entry.grfAccessMode == NOT_USED_ACCESS) continue;
    const void* sid = entry.Trustee.ptstrName;
    if (entry.Trustee.TrusteeForm != TRUSTEE_IS_SID || !ValidSid(sid)) return ERROR_INVALID_PARAMETER;
    AceHeader ace = {kAccessAllowedAceType, 0, static_cast<WORD>(sizeof(AceHeader) + SidSize(sid)),
                     entry.grfAccessPermissions};
    const auto* header = reinterpret_cast<const BYTE*>(&ace);
    list.insert(list.end(), header, header + sizeof ace);
    list.insert(list.end(), static_cast<const BYTE*>(sid), static_cast<const BYTE*>(sid) + SidSize(sid));
    ++aces;
  }
  if (list.size() > 0xFFFF) return ERROR_INVALID_PARAMETER;
  ACL header = {kAclRevision, 0, static_cast<WORD>(list.size()), aces, 0};
  std::memcpy(list.data(), &header, sizeof header);
  void* made = LocalAlloc(0, list.size());
  if (!made) return ERROR_NOT_ENOUGH_MEMORY;
  std::memcpy(made, list.data(), list.size());
  *newAcl = static_cast<PACL>(made);
  return ERROR_SUCCESS;
}

DWORD SetNamedSecurityInfoW(LPWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION info, PSID owner, PSID, PACL dacl,
                            PACL) {
  if (!name || type != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
  if (GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES) return ERROR_FILE_NOT_FOUND;
  if (!vdplatform::CallerIsAdministrator()) return ERROR_ACCESS_DENIED;
  std::u16string previous = vdplatform::RecordedFileSecurity(name);
  std::u16string ownerPart, daclPart;
  const size_t d = previous.find(u"D:");
  ownerPart = previous.substr(0, d);
  if (d != std::u16string::npos) daclPart = previous.substr(d);
  // Another owner keeps administrators from the file until they take it over, which needs the
  // take-ownership privilege enabled.
  const bool ownedByOthers = !OwnedByAdministrators(ownerPart);
  if (info & OWNER_SECURITY_INFORMATION) {
    if (!ValidSid(owner)) return ERROR_INVALID_PARAMETER;
    if (ownedByOthers && !vdplatform::PrivilegeEnabled(SE_TAKE_OWNERSHIP_NAME)) return ERROR_ACCESS_DENIED;
    ownerPart = u"O:" + SidText(owner);
  } else if (ownedByOthers) {
    return ERROR_ACCESS_DENIED;
  }
  if (info & DACL_SECURITY_INFORMATION) {
    const std::u16string entries = AclText(dacl);
    if (dacl && entries.empty() && dacl->AceCount) return ERROR_INVALID_PARAMETER;
    daclPart = u"D:" + entries;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return ERROR_ACCESS_DENIED;
  }
  const std::u16string record = ownerPart + daclPart;
  const std::u16string valueName = RecordName(name);
  const LONG status = RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(record.c_str()),
                                     static_cast<DWORD>((record.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

namespace vdplatform {

std::u16string RecordedFileSecurity(std::u16string_view windowsPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::vector<BYTE> data(8192 + sizeof(WCHAR), 0);
  DWORD type = 0, size = 8192;
  const std::u16string valueName = RecordName(windowsPath);
  const LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(data.data()));
}

}  // namespace vdplatform
