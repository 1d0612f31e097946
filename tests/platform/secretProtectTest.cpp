#include "platform/secret/secretProtect.h"

#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fw;

namespace {

// Each test keeps its key files in a folder of its own.
class Secret : public ::testing::Test {
protected:
    void SetUp() override { dir_ = fwtest::MakeTempDir("secret"); }
    std::string KeyFile(const std::string& name = "user.key") const { return dir_ + name; }
    std::string dir_;
};

std::string Payload(const std::string& protectedText) {
    return protectedText.substr(protectedText.find(':') + 1);
}

} // namespace

TEST_F(Secret, RoundTripsEveryKindOfValue) {
    TDataProtection p(KeyFile());
    const std::string values[] = {"",
                                  "x",
                                  "tiger",
                                  "p\xE4ss w\xF6rd \x80",
                                  std::string("a\0b", 3),
                                  std::string(1000, 'z'),
                                  "fwsecret1:not really protected"};
    for (const auto& clear : values) {
        SCOPED_TRACE(clear);
        std::string text = p.Protect(clear);
        EXPECT_TRUE(TDataProtection::IsProtected(text));
        if (clear.size() >= 5) {
            EXPECT_EQ(text.find(clear), std::string::npos);
        }
        TUnprotected back = p.Unprotect(text);
        EXPECT_EQ(back.Status, TSecretStatus::Decrypted);
        EXPECT_TRUE(back.Ok());
        EXPECT_EQ(back.Clear, clear);
        // Another object over the same key file reads it as well.
        EXPECT_EQ(TDataProtection(KeyFile()).Unprotect(text).Clear, clear);
    }
}

TEST_F(Secret, ClearTextPassesThroughWithoutAKey) {
    TDataProtection p(KeyFile());
    for (const std::string clear : {"", "tiger", "FWSECRET1:upper case is no marker", " fwsecret1:x"}) {
        EXPECT_FALSE(TDataProtection::IsProtected(clear)) << clear;
        TUnprotected back = p.Unprotect(clear);
        EXPECT_EQ(back.Status, TSecretStatus::Clear);
        EXPECT_TRUE(back.Ok());
        EXPECT_EQ(back.Clear, clear);
    }
    EXPECT_FALSE(EntryExists(KeyFile())); // reading never creates a key
}

TEST_F(Secret, AnotherKeyCannotReadTheValue) {
    std::string text = TDataProtection(KeyFile("alice.key")).Protect("tiger");
    TDataProtection bob(KeyFile("bob.key"));
    bob.Protect("bob's own"); // bob has a key of his own
    TUnprotected back = bob.Unprotect(text);
    EXPECT_EQ(back.Status, TSecretStatus::Undecryptable);
    EXPECT_FALSE(back.Ok());
    EXPECT_EQ(back.Clear, "");
    // Without any key file at all the value cannot be read either.
    EXPECT_EQ(TDataProtection(KeyFile("nobody.key")).Unprotect(text).Status, TSecretStatus::Undecryptable);
}

TEST_F(Secret, AnotherUsersConfigFolderHasAnotherKey) {
    std::string text;
    {
        fwtest::EnvGuard config("XDG_CONFIG_HOME", dir_ + "alice");
        text = TDataProtection().Protect("tiger");
        EXPECT_TRUE(FileExists(GetRegistryFolder() + "secret.key"));
        EXPECT_EQ(TDataProtection().KeyFileName(), GetRegistryFolder() + "secret.key");
        EXPECT_EQ(TDataProtection().Unprotect(text).Clear, "tiger");
    }
    fwtest::EnvGuard config("XDG_CONFIG_HOME", dir_ + "bob");
    TDataProtection().Protect("bob's own");
    EXPECT_EQ(TDataProtection().Unprotect(text).Status, TSecretStatus::Undecryptable);
}

TEST_F(Secret, TamperedValuesAreDetected) {
    TDataProtection p(KeyFile());
    const std::string text = p.Protect("tiger and lion");
    const std::string payload = Payload(text);
    std::string flipped = payload;
    flipped[20] = flipped[20] == 'A' ? 'B' : 'A'; // inside the ciphertext
    std::string tagFlipped = payload;
    tagFlipped[payload.size() - 5] = tagFlipped[payload.size() - 5] == 'A' ? 'B' : 'A';
    const std::string damaged[] = {
        "fwsecret1:" + flipped,
        "fwsecret1:" + tagFlipped,
        "fwsecret1:" + payload.substr(0, payload.size() - 4),       // cut short
        "fwsecret1:" + payload + "AAAA",                            // longer
        "fwsecret1:" + payload.substr(0, payload.size() - 1) + "*", // not base64
        "fwsecret1:",
        "fwsecret1:QUJD", // too short for nonce and tag
    };
    for (const auto& t : damaged) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(TDataProtection::IsProtected(t));
        TUnprotected back = p.Unprotect(t);
        EXPECT_EQ(back.Status, TSecretStatus::Undecryptable);
        EXPECT_EQ(back.Clear, "");
    }
    EXPECT_EQ(p.Unprotect(text).Clear, "tiger and lion");
}

TEST_F(Secret, KeyFileIsPrivateFromTheStart) {
    // A permissive umask must not leak into the key file's mode.
    mode_t old = ::umask(0);
    std::string text = TDataProtection(KeyFile("sub/folder/user.key")).Protect("tiger");
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(KeyFile("sub/folder/user.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // No temporary file stays behind.
    EXPECT_EQ(ListDirectory(dir_ + "sub/folder/").size(), 1u);
    // The key is made once and kept.
    std::string key = fwtest::ReadFile(KeyFile("sub/folder/user.key"));
    TDataProtection(KeyFile("sub/folder/user.key")).Protect("again");
    EXPECT_EQ(fwtest::ReadFile(KeyFile("sub/folder/user.key")), key);
}

// A key file that others may read or write is made private again when it is used, and the caller
// is told so; a private one is used as it is, without a word.
TEST_F(Secret, KeyFileThatOthersMayReadIsMadePrivateAgain) {
    for (const mode_t mode : {0644, 0640, 0604, 0660, 0666, 0600, 0400}) {
        SCOPED_TRACE(mode);
        const std::string file = KeyFile("key" + std::to_string(mode));
        const TDataProtection p(file);
        const std::string text = p.Protect("tiger");
        const std::string told = mode & 077 ? "The key file \"" + file +
                                                  "\" could be read by other users; its mode has been set back to 0600."
                                            : "";
        for (const bool reading : {true, false}) {
            ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            std::string notice;
            if (reading) {
                const TUnprotected back = p.Unprotect(text);
                EXPECT_EQ(back.Clear, "tiger");
                notice = back.Notice;
            } else {
                EXPECT_EQ(p.Unprotect(p.Protect("lion", &notice)).Clear, "lion");
            }
            EXPECT_EQ(notice, told);
            struct stat st;
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode & 077 ? 0600u : mode);
        }
    }
}

TEST_F(Secret, EachValueHasItsOwnNonce) {
    TDataProtection p(KeyFile());
    std::string a = p.Protect("tiger"), b = p.Protect("tiger");
    EXPECT_NE(a, b);
    // The first 16 base64 characters are the nonce's first 12 bytes.
    EXPECT_NE(Payload(a).substr(0, 16), Payload(b).substr(0, 16));
    EXPECT_EQ(p.Unprotect(a).Clear, "tiger");
    EXPECT_EQ(p.Unprotect(b).Clear, "tiger");
}

TEST_F(Secret, DamagedKeyFileIsNeitherUsedNorReplaced) {
    fwtest::WriteFile(KeyFile(), "short");
    EXPECT_NE(fwtest::ErrorOf([&] {
                  TDataProtection(KeyFile()).Protect("tiger");
              }).find("Cannot read the key file"),
              std::string::npos);
    EXPECT_EQ(fwtest::ReadFile(KeyFile()), "short");
    EXPECT_EQ(
        TDataProtection(KeyFile()).Unprotect("fwsecret1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA").Status,
        TSecretStatus::Undecryptable);
    // A folder that cannot be made gives a clear error, not a clear value.
    fwtest::WriteFile(dir_ + "blocker", "");
    EXPECT_NE(fwtest::ErrorOf([&] {
                  TDataProtection(dir_ + "blocker/user.key").Protect("tiger");
              }).find("Cannot create the key file"),
              std::string::npos);
}
