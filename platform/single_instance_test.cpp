/*
 * Runs claim_instance against real locks and sockets in a temporary folder, several starts inside
 * one process. That works because flock belongs to the open file and each claim opens the lock
 * file anew, so a second claim is refused as another program's would be. The first claim answers
 * on its listener thread, which lets the test thread make the next claim and block on it. The path
 * rules are checked apart, without touching the disk.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/test_support.h"

namespace {

namespace fs = std::filesystem;

using platform::testing::env_of;

class SingleInstance : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the real name into this array. The folder is short on purpose of the
        // socket address: with `/run/` and the hashed name the path takes 64 characters, within
        // Linux's 108-byte `sun_path`.
        char pattern[] = "/tmp/voldrane-instance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        env_ = env_of({{"XDG_RUNTIME_DIR", (root_ / "run").string()}});
        fs::create_directories(root_ / "run");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    platform::EnvReader env_;
};

// The receiver runs on the listener thread, hence the lock. It captures `this`, so a Heard is
// declared before the claims that use it and is destroyed after them.
struct Heard {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<std::string>> starts;
    platform::ArgumentsReceiver receiver() {
        return [this](const std::vector<std::string>& arguments) {
            std::lock_guard guard(lock);
            starts.push_back(arguments);
            changed.notify_all();
        };
    }
};

TEST_F(SingleInstance, ALaterStartHandsItsArgumentsToTheFirstAndEnds) {
    Heard heard;
    auto first = platform::claim_instance(root_ / "data", {}, heard.receiver(), env_);
    ASSERT_TRUE(first.owner) << first.error;
    EXPECT_FALSE(first.handed_over);

    const std::vector<std::string> link = {"mailto:ana@exemple.fr?subject=Bilan%20sanguin"};
    auto second = platform::claim_instance(root_ / "data", link, heard.receiver(), env_);
    EXPECT_TRUE(second.handed_over) << second.error;
    EXPECT_FALSE(second.owner);
    auto third = platform::claim_instance(root_ / "data", {}, heard.receiver(), env_);
    EXPECT_TRUE(third.handed_over) << third.error;

    // No wait is needed: serve calls the receiver before it writes `ok`, and a claim reports
    // `handed_over` only after reading that answer.
    std::lock_guard guard(heard.lock);
    EXPECT_EQ(heard.starts, (std::vector<std::vector<std::string>>{link, {}}));
}

TEST_F(SingleInstance, AnotherDataFolderIsAnotherProgram) {
    Heard heard;
    auto first = platform::claim_instance(root_ / "data", {}, heard.receiver(), env_);
    auto other = platform::claim_instance(root_ / "other", {}, heard.receiver(), env_);
    EXPECT_TRUE(first.owner);
    EXPECT_TRUE(other.owner) << other.error;
}

TEST_F(SingleInstance, TheFolderIsFreeOnceTheFirstEnds) {
    Heard heard;
    auto first = platform::claim_instance(root_ / "data", {}, heard.receiver(), env_);
    ASSERT_TRUE(first.owner);
    // Dropping the owner joins the listener, removes the socket file and releases the lock last.
    first.owner.reset();
    // A leftover socket file of a program that died is no obstacle either.
    auto path = platform::instance_socket_path(root_ / "data", env_);
    ASSERT_TRUE(path);
    {
        // Even a plain file makes bind fail with an address in use, so this claim succeeds in
        // listening only if it removes the file first.
        std::FILE* leftover = std::fopen(path->c_str(), "w");
        ASSERT_NE(leftover, nullptr);
        std::fclose(leftover);
    }
    auto again = platform::claim_instance(root_ / "data", {}, heard.receiver(), env_);
    ASSERT_TRUE(again.owner) << again.error;
    auto later = platform::claim_instance(root_ / "data", {"x"}, heard.receiver(), env_);
    EXPECT_TRUE(later.handed_over) << later.error;
}

TEST_F(SingleInstance, AStartWhileTheFirstClosesWaitsForItToEndAndOpensItsOwnWindow) {
    Heard heard;
    auto first = platform::claim_instance(root_ / "data", {}, heard.receiver(), env_);
    ASSERT_TRUE(first.owner);
    first.owner->closing();

    // The closing program's answer to a later start, as the wire carries it.
    auto path = platform::instance_socket_path(root_ / "data", env_);
    ASSERT_TRUE(path);
    // A bare client reads the answer here, since claim_instance would keep retrying for up to 60
    // seconds while the first still holds the lock.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path->c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string message = "{\"arguments\":[\"x\"]}\n";
    ASSERT_EQ(write(fd, message.data(), message.size()), static_cast<ssize_t>(message.size()));
    char answer[32] = {};
    ASSERT_GT(read(fd, answer, sizeof answer - 1), 0);
    close(fd);
    EXPECT_STREQ(answer, "fermeture\n");

    // A start meanwhile does not end: once the first has gone it has the folder.
    // So that the start surely meets the closing program before it ends, the
    // test answers it at the same address and lets the first end only then.
    fs::remove(*path);
    // The first still holds the lock but can no longer be reached by name, so the next start
    // connects to this socket instead.
    int closing_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(closing_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    ASSERT_EQ(listen(closing_listener, 1), 0);
    std::promise<platform::InstanceClaim> later;
    auto claimed = later.get_future();
    std::thread start([&] {
        later.set_value(platform::claim_instance(root_ / "data", {"mailto:ana@exemple.fr"},
                                                 heard.receiver(), env_));
    });
    // Returns once the start has connected, which it does only after failing to take the lock.
    int peer = accept(closing_listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char asked[256] = {};
    ASSERT_GT(read(peer, asked, sizeof asked - 1), 0);
    ASSERT_EQ(write(peer, "fermeture\n", 10), 10);
    close(peer);
    // Later retries find no listener and count as unanswered, yet the 60-second limit set by the
    // closing answer stays in force.
    close(closing_listener);
    first.owner.reset();
    auto second = claimed.get();
    start.join();
    EXPECT_TRUE(second.owner) << second.error;
    EXPECT_FALSE(second.handed_over);
    std::lock_guard guard(heard.lock);
    // Neither start reached the receiver: the bare client was turned away, and the second claim
    // took the folder itself.
    EXPECT_TRUE(heard.starts.empty());
}

TEST(SingleInstancePath, SessionRuntimeFolderElseTheDataFolder) {
    const fs::path data = "/home/ana/.local/share/app";
    auto in_runtime = platform::instance_socket_path(data, env_of({{"XDG_RUNTIME_DIR", "/run/u"}}));
    ASSERT_TRUE(in_runtime);
    EXPECT_EQ(in_runtime->parent_path(), "/run/u");
    EXPECT_EQ(in_runtime->filename().string().rfind("voldrane-", 0), 0u);
    // The same folder always gives the same socket, another folder another one.
    EXPECT_EQ(in_runtime,
              platform::instance_socket_path(data, env_of({{"XDG_RUNTIME_DIR", "/run/u"}})));
    EXPECT_NE(in_runtime, platform::instance_socket_path("/home/bob/.local/share/app",
                                                         env_of({{"XDG_RUNTIME_DIR", "/run/u"}})));

    EXPECT_EQ(platform::instance_socket_path(data, env_of({})), data / ".instance.sock");
    EXPECT_EQ(platform::instance_socket_path(data, env_of({{"XDG_RUNTIME_DIR", "relative"}})),
              data / ".instance.sock");
    // 121 characters plus `/.instance.sock` make 136, too long for a socket address.
    const fs::path deep = "/" + std::string(120, 'd');
    EXPECT_EQ(platform::instance_socket_path(deep, env_of({})), std::nullopt);
}

}  // namespace
