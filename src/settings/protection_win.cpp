#include "settings/protection_win.h"

#include <windows.h>
#include <wincrypt.h>

#include <stdexcept>

#include "settings/password_line.h"
#include "ui/win/text_win.h"

namespace settings {
namespace {

// Overwrites a copy of the password before its memory is given back.
void Wipe(std::string& bytes) {
  SecureZeroMemory(bytes.data(), bytes.size());
  bytes.clear();
}

struct LocalBlob {
  DATA_BLOB blob = {};
  ~LocalBlob() {
    if (blob.pbData != nullptr) {
      SecureZeroMemory(blob.pbData, blob.cbData);
      LocalFree(blob.pbData);
    }
  }
};

}  // namespace

std::string ProtectPassword(const std::wstring& password) {
  std::string plain = ui::FromWide(password);
  DATA_BLOB in = {};
  in.cbData = static_cast<DWORD>(plain.size());
  in.pbData = reinterpret_cast<BYTE*>(plain.data());
  LocalBlob out;
  BOOL ok = CryptProtectData(&in, L"Kaldora", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                             &out.blob);
  DWORD error = GetLastError();
  Wipe(plain);
  if (!ok) {
    throw std::runtime_error("CryptProtectData: " + ui::FromWide(ui::SystemErrorText(error)));
  }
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
    return std::nullopt;
  }
  std::string plain(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
  std::wstring password = ui::ToWide(plain);
  Wipe(plain);
  return password;
}

}  // namespace settings
