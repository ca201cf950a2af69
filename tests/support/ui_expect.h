// gtest check that a ScriptedUi's script was played exactly:
//   EXPECT_TRUE(uiDone(ui));
#pragma once

#include <gtest/gtest.h>

#include "runtime/ui/scripted_ui.h"

inline ::testing::AssertionResult uiDone(const tovu::ScriptedUi& ui)
{
    const std::string p = ui.problems();
    if (p.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p;
}
