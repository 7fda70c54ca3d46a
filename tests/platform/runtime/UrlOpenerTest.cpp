/*
 * Decides by scheme, ignoring its case, and by the absence of blanks and line breaks whether an
 * address may be opened.
 */
#include "platform/runtime/UrlOpener.h"

#include <gtest/gtest.h>

using platform::UrlOpener;

TEST(UrlOpener, OnlyWebAndMailAddressesWithoutBlanksPass)
{
    using S = UrlOpener::Schemes;
    EXPECT_TRUE(UrlOpener::isAllowed("https://www.orvane.com/games/quibly/#privacy", S::Web));
    EXPECT_TRUE(UrlOpener::isAllowed("HTTP://example.org", S::Web));
    EXPECT_TRUE(UrlOpener::isAllowed("mailto:quibly@orvane.com", S::WebAndMail));
    // Mail addresses need the wider set of schemes.
    EXPECT_FALSE(UrlOpener::isAllowed("mailto:quibly@orvane.com", S::Web));
    EXPECT_FALSE(UrlOpener::isAllowed("file:///etc/passwd", S::WebAndMail));
    EXPECT_FALSE(UrlOpener::isAllowed("javascript:alert(1)", S::WebAndMail));
    EXPECT_FALSE(UrlOpener::isAllowed("https://a.example/ --help", S::Web));
    EXPECT_FALSE(UrlOpener::isAllowed("https://a.example/\n", S::Web));
    // Open applies the check itself and reports a refusal as false.
    EXPECT_FALSE(UrlOpener::open("file:///etc/passwd"));
}
