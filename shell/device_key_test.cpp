// The device-key commands against the session's real Secret Service
// (gnome-keyring); run under tools/testkit/session-run.

#include "device_key.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "mervask/base64.h"
#include "mervask/envelope.h"
#include "mervask/random.h"

namespace device_key {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder and service name, with a reset before and after, so no
// test starts from a key left by another.
class DeviceKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "needs a session bus with an unlocked keyring: run under "
               "tools/testkit/session-run";
        char pattern[] = "/tmp/voldrane-device-key-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The folder is named but not created; the first store_device_key call makes it. The
        // capture holds its own copy of the path.
        host_.app_data_folder = [folder = root_ / "eu.voldrane.desktop"] {
            return std::variant<fs::path, std::string>(folder);
        };
        host_.credentials = platform::secret_service_store();
        // A service of its own, so tests running side by side share no entry.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        host_.service = "eu.voldrane.desktop.test." + std::to_string(getpid()) + "." + info->name();
        // Clears a leftover entry of the same name and shows early that the keyring answers.
        ASSERT_TRUE(device_key_reset(host_).ok());
    }

    void TearDown() override {
        // TearDown also runs when an assertion stopped SetUp, possibly before credentials was set.
        // Removing the folder alone would leave the KEK in the keyring.
        if (host_.credentials) (void)device_key_reset(host_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path key_file() const { return root_ / "eu.voldrane.desktop" / std::string(kKeyFileName); }

    // A fatal assertion needs a function returning void, so this one uses EXPECT and gives an
    // empty text on failure.
    std::string public_key() {
        auto answer = device_key_public(host_);
        EXPECT_TRUE(answer.ok()) << answer.error.value_or("");
        return answer.value.value_or("");
    }

    fs::path root_;
    DeviceKeyHost host_;
};

std::string error_of(const CommandAnswer& answer) {
    return answer.error.value_or("(no error)");
}

// The private half is dropped on return, so nothing in these tests can open what is sealed to this
// key.
std::string other_device_public_key() {
    auto pair = mervask::generate_keypair();
    return mervask::base64_encode(mervask::public_key_to_bytes(pair.value().public_key));
}

TEST_F(DeviceKeyTest, FirstUseCreatesTheKeyAndLaterCallsAndRestartsGiveTheSameOne) {
    std::string first = public_key();
    // The public key has 1216 bytes: 1216 / 3 rounds up to 406 groups of four characters, so 1624.
    EXPECT_EQ(first.size(), 1624u);
    EXPECT_EQ(fs::file_size(key_file()), 3694u);
    EXPECT_FALSE(fs::exists(key_file().string() + ".tmp"));
    auto kek = host_.credentials->read(host_.service, std::string(kKekUser));
    ASSERT_EQ(kek.status, platform::CredentialLookup::Status::Found);
    EXPECT_EQ(kek.secret.bytes.size(), 32u);

    EXPECT_EQ(public_key(), first);
    // A new process sees the same key: a fresh connection to the keyring.
    DeviceKeyHost restarted = host_;
    restarted.credentials = platform::secret_service_store();
    EXPECT_EQ(device_key_public(restarted).value, first);
}

TEST(DeviceKeyApplicationHost, UsesTheApplicationFolderAndServiceVisibleToSecretTool) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "run under tools/testkit/session-run";
    char pattern[] = "/tmp/voldrane-device-key-app-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Must be set before the first command, since application_host looks the folder up at each
    // call.
    setenv("XDG_CONFIG_HOME", pattern, 1);
    DeviceKeyHost host = application_host();
    // This host uses the application's own service name, so the reset removes any such entry from
    // the session's keyring.
    ASSERT_TRUE(device_key_reset(host).ok());

    auto answer = device_key_public(host);
    ASSERT_TRUE(answer.ok()) << error_of(answer);
    EXPECT_EQ(fs::file_size(fs::path(pattern) / "eu.voldrane.desktop" / std::string(kKeyFileName)),
              3694u);
    // An independent client finds the KEK under the service and user names.
    FILE* tool = popen(
        "secret-tool lookup service eu.voldrane.desktop user credential-envelope-device-kek | "
        "wc -c",
        "r");
    ASSERT_NE(tool, nullptr);
    char count[32] = {};
    ASSERT_NE(std::fgets(count, sizeof count, tool), nullptr);
    pclose(tool);
    // 32 shows the KEK is stored as raw bytes: Base64 would give 44 characters. atoi skips the
    // spaces some wc versions print first.
    EXPECT_EQ(std::atoi(count), 32);

    EXPECT_TRUE(device_key_reset(host).ok());
    fs::remove_all(pattern);
}

TEST_F(DeviceKeyTest, SealsToItselfAndOpensAndRefusesEnvelopesForOthers) {
    std::string own = public_key();
    std::string envelope_key = mervask::base64_encode(mervask::Bytes(32, 0x5c));

    auto sealed = device_seal(envelope_key, own);
    ASSERT_TRUE(sealed.ok()) << error_of(sealed);
    auto envelope = mervask::base64_decode(*sealed.value);
    ASSERT_TRUE(envelope.ok());
    EXPECT_EQ(envelope.value().size(), 1220u);
    auto opened = device_open(host_, *sealed.value);
    ASSERT_TRUE(opened.ok()) << error_of(opened);
    EXPECT_EQ(*opened.value, envelope_key);

    // Sealing needs only a public key, so it works for another device; opening fails at
    // decryption, because the stored pair does not match.
    auto elsewhere = device_seal(envelope_key, other_device_public_key());
    ASSERT_TRUE(elsewhere.ok());
    EXPECT_EQ(error_of(device_open(host_, *elsewhere.value)), "hpke: Aead(Decrypt)");
    EXPECT_EQ(error_of(device_open(host_, "not base64")),
              "bad_key: invalid Base64 length 10, not a multiple of 4");
    // Four valid characters decode to three bytes, so the Base64 check passes and the envelope
    // format refuses them.
    EXPECT_EQ(error_of(device_open(host_, "AAAA")), "hpke: Malformed");
}

TEST_F(DeviceKeyTest, SealRefusesBadInput) {
    std::string good_key = mervask::base64_encode(mervask::Bytes(32, 1));
    std::string recipient = other_device_public_key();
    auto short_recipient = mervask::base64_decode(recipient).value();
    short_recipient.pop_back();
    auto decoded = mervask::base64_decode(recipient).value();
    mervask::Bytes small_order(decoded.begin(), decoded.end());
    // Only the content of the first 32 bytes changes. The length stays 1216, so the key is
    // accepted as such and sealing itself refuses it, hence hpke and not bad_key.
    std::fill(small_order.begin(), small_order.begin() + 32, 0);

    struct Case {
        const char* name;
        std::string envelope_key, recipient, error;
    };
    // Each case spoils one argument and keeps the other good, so the error has one possible
    // source. The extra sign makes 1624 + 1 = 1625 characters, which leaves 1 over a multiple of
    // 4.
    for (const Case& c : {
             Case{"recipient of 1215 bytes", good_key, mervask::base64_encode(short_recipient),
                  "bad_key: BadLength"},
             Case{"envelope key not Base64", "@@@@", recipient,
                  "bad_key: invalid Base64 character at offset 0"},
             Case{"recipient not Base64", good_key, recipient + "=",
                  "bad_key: invalid Base64 length 1625, not a multiple of 4"},
             Case{"small-order recipient", good_key, mervask::base64_encode(small_order),
                  "hpke: Kem(NonContributory)"},
         }) {
        EXPECT_EQ(error_of(device_seal(c.envelope_key, c.recipient)), c.error) << c.name;
    }
}

TEST_F(DeviceKeyTest, HalfStoredKeysAreReportedUntilReset) {
    std::string first = public_key();
    auto sealed = device_seal(mervask::base64_encode(mervask::Bytes(32, 2)), first);
    ASSERT_TRUE(sealed.ok());

    fs::remove(key_file());
    // Twice, because a refused call must neither repair nor replace what is stored.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(error_of(device_key_public(host_)),
                  "keystore: etat de cle d'appareil incoherent : kek present sans blob");
        EXPECT_EQ(error_of(device_open(host_, *sealed.value)),
                  "keystore: etat de cle d'appareil incoherent : kek present sans blob");
    }
    auto reset = device_key_reset(host_);
    EXPECT_TRUE(reset.ok());
    EXPECT_FALSE(reset.value.has_value());  // answered as null
    std::string second = public_key();
    EXPECT_NE(second, first);

    // remove returns an error text or nothing, so false means success. The blob is now without its
    // KEK.
    ASSERT_FALSE(host_.credentials->remove(host_.service, std::string(kKekUser)));
    EXPECT_EQ(error_of(device_key_public(host_)),
              "keystore: etat de cle d'appareil incoherent : blob present sans kek");
    EXPECT_EQ(error_of(device_open(host_, *sealed.value)),
              "keystore: etat de cle d'appareil incoherent : blob present sans kek");
    EXPECT_TRUE(device_key_reset(host_).ok());
    EXPECT_FALSE(fs::exists(key_file()));
    EXPECT_NE(public_key(), second);
}

TEST_F(DeviceKeyTest, OpenWithoutAKeyIsAbsentWhateverTheInput) {
    // No key is created by opening: each input still finds the storage empty.
    for (std::string input : {"", "not base64 at all", "AAAA"})
        EXPECT_EQ(error_of(device_open(host_, input)), "absent") << input;
    EXPECT_TRUE(device_key_reset(host_).ok());  // nothing stored: still fine
}

TEST_F(DeviceKeyTest, DamagedStorageIsAKeystoreError) {
    std::string own = public_key();
    auto sealed = device_seal(mervask::base64_encode(mervask::Bytes(32, 3)), own);
    ASSERT_TRUE(sealed.ok());

    {
        // Every bit of one byte inverted: writing a fixed value would leave the
        // file intact whenever the byte already held it.
        std::fstream file(key_file(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(1000);
        char byte = 0;
        ASSERT_TRUE(file.get(byte));
        // Reading moved the position to 1001, so it is set back; a file stream also needs a seek
        // between reading and writing.
        file.seekp(1000);
        file.put(static_cast<char>(~byte));
    }
    // One changed byte out of 3694 makes the whole blob fail to unseal.
    EXPECT_EQ(error_of(device_key_public(host_)), "keystore: Decrypt");
    EXPECT_EQ(error_of(device_open(host_, *sealed.value)), "keystore: Decrypt");

    // The blob is still damaged, yet the answer changes from Decrypt to BadLength: the KEK's
    // length is checked before any decryption.
    mervask::Bytes short_kek(16, 9);
    ASSERT_FALSE(host_.credentials->write(host_.service, std::string(kKekUser), short_kek));
    EXPECT_EQ(error_of(device_key_public(host_)), "keystore: BadLength");
    EXPECT_EQ(error_of(device_open(host_, *sealed.value)), "keystore: BadLength");
}

TEST_F(DeviceKeyTest, FolderProblemsAreAnsweredAsTheirOwnText) {
    DeviceKeyHost unresolved = host_;
    unresolved.app_data_folder = [] {
        return std::variant<fs::path, std::string>(std::string("no home folder"));
    };
    // Without a keystore prefix, since the folder text is passed on as it is.
    EXPECT_EQ(error_of(device_key_public(unresolved)), "no home folder");
    EXPECT_EQ(error_of(device_open(unresolved, "AAAA")), "no home folder");
    EXPECT_EQ(error_of(device_key_reset(unresolved)), "no home folder");

    // The folder's place is taken by a file: the key cannot be written.
    std::ofstream(root_ / "eu.voldrane.desktop") << "in the way";
    // Opening a path below a plain file fails with ENOTDIR, not ENOENT, so load_device_key refuses
    // before a pair is generated and no KEK is written.
    std::string error = error_of(device_key_public(host_));
    EXPECT_EQ(error.rfind("keystore: ", 0), 0u) << error;
    EXPECT_EQ(host_.credentials->read(host_.service, std::string(kKekUser)).status,
              platform::CredentialLookup::Status::Missing);
}

TEST_F(DeviceKeyTest, RandomSourceFailuresStoreNothing) {
    // Draws in order: X25519 secret (32) and ML-KEM seeds (64), the KEK (32),
    // then the self-check's ephemeral secret and message.
    struct Case {
        std::size_t available;
        std::string error;
    };
    // With 0 bytes the pair cannot be drawn. 96 = 32 + 64 covers the pair but not the KEK; 128 =
    // 96 + 32 covers the KEK too, and the failure moves into sealing.
    for (const Case& c : {Case{0, "keystore: Rng"}, Case{96, "keystore: random source failed"},
                          Case{128, "keystore: Rng"}}) {
        {
            mervask::testing::ScopedRandomSource source(
                mervask::testing::fixed_bytes(mervask::Bytes(c.available, 0x21)));
            EXPECT_EQ(error_of(device_key_public(host_)), c.error) << c.available;
        }
        EXPECT_FALSE(fs::exists(key_file()));
        EXPECT_EQ(host_.credentials->read(host_.service, std::string(kKekUser)).status,
                  platform::CredentialLookup::Status::Missing);
    }
    // The failures left nothing behind, so a normal first call still works.
    EXPECT_EQ(public_key().size(), 1624u);
}

TEST_F(DeviceKeyTest, ConcurrentFirstCallsAgreeOnOneKey) {
    std::string keys[4];
    std::thread threads[4];
    // Each thread writes its own element, and join comes before the reads, so the array needs no
    // lock.
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&, i] { keys[i] = device_key_public(host_).value.value_or(""); });
    for (auto& t : threads) t.join();
    for (const auto& key : keys) EXPECT_EQ(key, keys[0]);
    // Without this, four failed calls would pass as four equal empty texts.
    EXPECT_EQ(keys[0].size(), 1624u);
}

}  // namespace
}  // namespace device_key
