/*
 * Checks that collection items follow their collection and place, and that a collection refuses
 * classes it cannot create items from.
 */
#include "framework/SampleComponents.h"

#include <gtest/gtest.h>

namespace {

TEST(CollectionTest, ItemsKnowTheirCollectionAndPlace) {
    TCollection Columns(TSampleItem::StaticClassInfo());
    TCollectionItem* First = Columns.Add();
    TCollectionItem* Second = Columns.Add();
    EXPECT_EQ(First->ClassName(), "TSampleItem");
    EXPECT_EQ(Second->Collection(), &Columns);
    EXPECT_EQ(Second->Index(), 1);
    Columns.Delete(0);
    // Deleting the item before it moves Second from place 1 to 0, which leaves place 1 out of
    // range.
    EXPECT_EQ(Second->Index(), 0);
    EXPECT_THROW(Columns.Items(1), EListError);
    EXPECT_THROW(Columns.Delete(-1), EListError);
}

TEST(CollectionTest, OnlyCreatableItemClassesAreAccepted) {
    EXPECT_THROW(TCollection{TSampleFont::StaticClassInfo()}, EInvalidOperation);
    EXPECT_THROW(TCollection{TCollection::StaticClassInfo()}, EInvalidOperation);
}

} // namespace
