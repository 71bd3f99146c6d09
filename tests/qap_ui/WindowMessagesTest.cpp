// The application object's header and the dialog's header share one set of window message numbers.
#include "qap/QapApplication.h"
#include "qap/ui/QfcDlgSimple.h"

#include <gtest/gtest.h>

TEST(WindowMessages, OneDefinitionServesTheApplicationAndTheDialog) {
    static_assert(WM_USER == 0x0400);
    static_assert(WM_DLG_AFTERSHOW == 0x0437);
    EXPECT_EQ(WM_CLOSE, 0x0010u);
}
