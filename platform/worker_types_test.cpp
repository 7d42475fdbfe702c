#include "platform/worker_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/worker_types_testing.h"

namespace {

using platform::testing::has_session_bus;
using platform::testing::types_a_lookup_registers;

TEST(WorkerTypes, AKeyringLookUpOnAWorkerRegistersNoTypeWithInterfacesOnceTheyArePrepared) {
    ASSERT_TRUE(has_session_bus()) << "no session bus (required under CI): run under "
                                      "tools/testkit/session-run";
    // Unprepared, the look-up registers GTask and the D-Bus client's types on
    // its own thread: the case the main thread's class initialisers can
    // deadlock against.
    // (Shown only when this process has not registered GTask already.)
    if (g_type_from_name("GTask") == 0) {
        auto unprepared = types_a_lookup_registers(false);
        EXPECT_EQ(unprepared.count("GTask"), 1u) << testing::PrintToString(unprepared);
    }
    EXPECT_EQ(types_a_lookup_registers(true), std::set<std::string>{});
}

}  // namespace
