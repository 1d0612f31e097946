#include "platform/secret/secretProtect.h"

#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

const std::string kMarker = "fwsecret1:";
const char* const kKeyFileName = "secret.key";
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

// The key in memory, wiped when it goes out of scope.
struct TKey {
    std::array<unsigned char, kKeySize> bytes{};
    ~TKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::string& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        unsigned v =
            (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8 | (unsigned char)data[i + 2];
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    if (i < data.size()) {
        unsigned v = (unsigned char)data[i] << 16;
        if (i + 1 < data.size()) v |= (unsigned char)data[i + 1] << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < data.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict decoding: whole groups of four, padding only at the end; false on anything else.
bool DecodeBase64(const std::string& text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int d = k >= 4 - size_t(pad) ? 0 : Base64Value(text[i + k]);
            if (d < 0) return false;
            v = v << 6 | unsigned(d);
        }
        out += char(v >> 16);
        if (pad < 2) out += char((v >> 8) & 0xFF);
        if (pad < 1) out += char(v & 0xFF);
    }
    return true;
}

std::string OsError(int err) {
    return std::strerror(err);
}

// Reads the key; false when the file is missing, unreadable or not a key. A key file that others
// may read or write has its mode set back to 0600 (notice says so); one whose mode cannot be set
// back is not used.
bool ReadKey(const std::string& fileName, TKey& key, std::string* why = nullptr, std::string* notice = nullptr) {
    std::string os = ToOsPath(fileName);
    int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = OsError(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) {
        if (::fchmod(fd, 0600) != 0) {
            const int err = errno;
            ::close(fd);
            if (why) *why = "Other users may read the file, and its mode cannot be set back to 0600: " + OsError(err);
            return false;
        }
        if (notice)
            *notice = "The key file \"" + fileName + "\" could be read by other users; its mode has been set back to 0600.";
    }
    unsigned char buf[kKeySize + 1];
    size_t got = 0;
    bool failed = false;
    while (got < sizeof buf) {
        ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    bool ok = !failed && got == kKeySize;
    if (ok) std::memcpy(key.bytes.data(), buf, kKeySize);
    OPENSSL_cleanse(buf, sizeof buf);
    if (!ok && why) *why = failed ? OsError(errno) : "The file is not a key.";
    return ok;
}

// Creates the key file with fresh random bytes. The key is written to a temporary file that has
// mode 0600 from its creation and is then linked to its name, so the key is never readable by
// others and never half written; when another process created the file meanwhile, its key wins.
void CreateKey(const std::string& fileName) {
    auto fail = [&](const std::string& why) {
        throw ESecretError("Cannot create the key file \"" + fileName + "\". " + why);
    };
    std::string folder = ExtractFilePath(fileName);
    if (!folder.empty() && !ForceDirectories(folder)) fail(OsError(errno));
    TKey key;
    if (RAND_bytes(key.bytes.data(), int(kKeySize)) != 1) fail("No random bytes for the key.");
    std::string os = ToOsPath(fileName);
    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tmp = os + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) fail(OsError(errno));
    }
    auto discard = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        fail(OsError(err));
    };
    if (::fchmod(fd, 0600) != 0) discard(errno);
    size_t done = 0;
    while (done < kKeySize) {
        ssize_t w = ::write(fd, key.bytes.data() + done, kKeySize - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) discard(w < 0 ? errno : EIO);
        done += size_t(w);
    }
    if (::fsync(fd) != 0) discard(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) discard(errno);
    if (::link(tmp.c_str(), os.c_str()) != 0 && errno != EEXIST) discard(errno);
    ::unlink(tmp.c_str());
}

using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

std::string DefaultSecretKeyFileName() {
    std::string folder = GetRegistryFolder();
    return folder.empty() ? std::string() : folder + kKeyFileName;
}

std::string TDataProtection::KeyFileName() const {
    return keyFileName_.empty() ? DefaultSecretKeyFileName() : keyFileName_;
}

bool TDataProtection::IsProtected(const std::string& text) {
    return text.compare(0, kMarker.size(), kMarker) == 0;
}

std::string TDataProtection::Protect(const std::string& clear, std::string* notice) const {
    const std::string fileName = KeyFileName();
    if (fileName.empty()) throw ESecretError("Cannot create the key file: the user has no home folder.");
    TKey key;
    std::string why;
    if (!ReadKey(fileName, key, &why, notice)) {
        if (EntryExists(fileName))
            throw ESecretError("Cannot read the key file \"" + fileName + "\". " + why);
        CreateKey(fileName);
        if (!ReadKey(fileName, key, &why))
            throw ESecretError("Cannot read the key file \"" + fileName + "\". " + why);
    }
    auto fail = [] { throw ESecretError("Cannot protect the password: the cipher failed."); };
    unsigned char nonce[kNonceSize];
    if (RAND_bytes(nonce, int(kNonceSize)) != 1) fail();
    TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), nonce) != 1)
        fail();
    std::string sealed(reinterpret_cast<const char*>(nonce), kNonceSize);
    sealed.resize(kNonceSize + clear.size() + kTagSize);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data()) + kNonceSize;
    int len = 0;
    if (!clear.empty() &&
        EVP_EncryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char*>(clear.data()),
                          int(clear.size())) != 1)
        fail();
    int fin = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out + len, &fin) != 1 || size_t(len + fin) != clear.size()) fail();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), out + clear.size()) != 1) fail();
    return kMarker + EncodeBase64(sealed);
}

TUnprotected TDataProtection::Unprotect(const std::string& text) const {
    TUnprotected result;
    if (!IsProtected(text)) {
        result.Clear = text;
        return result;
    }
    result.Status = TSecretStatus::Undecryptable;
    std::string sealed;
    if (!DecodeBase64(text.substr(kMarker.size()), sealed) || sealed.size() < kNonceSize + kTagSize)
        return result;
    const std::string fileName = KeyFileName();
    TKey key;
    if (fileName.empty() || !ReadKey(fileName, key, nullptr, &result.Notice)) return result;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    const size_t size = sealed.size() - kNonceSize - kTagSize;
    std::string clear(size, '\0');
    auto* out = reinterpret_cast<unsigned char*>(clear.data());
    TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0, fin = 0;
    std::array<unsigned char, kTagSize> tag;
    std::memcpy(tag.data(), in + kNonceSize + size, kTagSize);
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), in) == 1 &&
              (size == 0 || EVP_DecryptUpdate(ctx.get(), out, &len, in + kNonceSize, int(size)) == 1) &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), out + len, &fin) == 1;
    if (!ok) {
        OPENSSL_cleanse(clear.data(), clear.size());
        return result;
    }
    result.Status = TSecretStatus::Decrypted;
    result.Clear = std::move(clear);
    return result;
}

} // namespace fw
