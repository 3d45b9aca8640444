#include "framework/core/CValueList.h"
#include "framework/core/String.h"
#include "framework/platform/CURI.h"

#include <gtest/gtest.h>

namespace tovu {
namespace {

TEST(ValueListURITest, GetURIAnswersOnlyStoredURIs)
{
    auto list = CValueList::create(false);
    P<IURI> stored = CURI::create(latin1Literal("file:///tmp/a.txt"));
    P<IURI> fallback = CURI::create(latin1Literal("file:///fallback"));
    list->setValue(latin1Literal("Target"), stored);
    list->setValue(latin1Literal("Text"), latin1Literal("file:///tmp/a.txt").getPointer());

    EXPECT_EQ(list->getURI(latin1Literal("target"), fallback).get(), stored.get());
    EXPECT_EQ(list->getURI(latin1Literal("Text"), fallback).get(), fallback.get());
    EXPECT_EQ(list->getURI(latin1Literal("Missing"), nullptr).get(), nullptr);
}

} // namespace
} // namespace tovu
