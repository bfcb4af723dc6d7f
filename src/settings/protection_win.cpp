/*
 * Encrypts a password with the Windows data protection API into a settings line and reads it back.
 * Without the local-machine flag the data is bound to the user's account. The plain UTF-8 copies
 * made on the way are wiped before they are released.
 */
#include "settings/protection_win.h"

#include <windows.h>
#include <wincrypt.h>

#include "settings/password_line.h"
#include "win/last_error_win.h"
#include "win/text_win.h"
#include "win/wipe_win.h"

namespace settings {
namespace {

// Owns a buffer that the API allocates and the caller must release with LocalFree; it is wiped
// first, as it may hold the decrypted password.
struct LocalBlob {
  DATA_BLOB blob = {};
  ~LocalBlob() {
    if (blob.pbData != nullptr) {
      win::Wipe(blob.pbData, blob.cbData);
      LocalFree(blob.pbData);
    }
  }
};

}  // namespace

std::string ProtectPassword(const std::wstring& password) {
  std::string plain = win::FromWide(password);
  DATA_BLOB in = {};
  in.cbData = static_cast<DWORD>(plain.size());
  in.pbData = reinterpret_cast<BYTE*>(plain.data());
  LocalBlob out;
  BOOL ok = CryptProtectData(&in, L"Kaldora", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                             &out.blob);
  win::Wipe(plain);  // leaves the last error as it is
  // Comes after the wipe so that the plain copy is cleared on failure too.
  if (!ok) win::ThrowLastError("CryptProtectData");
  return EncodeProtectedLine(
      std::string_view(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData));
}

std::optional<std::wstring> UnprotectPassword(const std::string& line) {
  std::optional<std::string> blob = DecodeProtectedLine(line);
  if (!blob) return std::nullopt;
  DATA_BLOB in = {};
  in.cbData = static_cast<DWORD>(blob->size());
  in.pbData = reinterpret_cast<BYTE*>(blob->data());
  LocalBlob out;
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out.blob)) {
    // The same answer as for a line without the marker, so callers cannot tell the two apart.
    return std::nullopt;
  }
  std::string plain(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
  std::wstring password = win::ToWide(plain);
  win::Wipe(plain);
  return password;
}

}  // namespace settings
