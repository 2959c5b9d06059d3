// SPDX-License-Identifier: MIT
// The choice of kit: the exports' kit is the last of the list whose needs this
// processor offers, and the list starts with the portable kit, which needs
// nothing.
#include "kits.h"
#include "kits/choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace colvane;

namespace {

TEST(KitChoice, TheExportsKitIsTheLastOfTheListThatRunsHere) {
    const Kit *last = nullptr;
    for (const Kit *k : kits_built())
        if (kit_runs(*k)) last = k;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(&kit_best(), last) << kit_best().name << " chosen, " << last->name << " runs here";
    // Chosen again, the choice is the same.
    EXPECT_EQ(&kit_choose(), last) << kit_choose().name;
}

TEST(KitChoice, ThePortableKitComesFirstAndRunsEverywhere) {
    const Kit &first = *kits_built().front();
    EXPECT_EQ(std::string(first.name), "portable");
    EXPECT_EQ(first.needs, 0u);
    EXPECT_TRUE(kit_runs(first));
}

TEST(KitChoice, EachKitOfTheListIsNamedOnceWithEveryRoutine) {
    std::set<std::string> names;
    for (const Kit *k : kits_built()) {
        SCOPED_TRACE(kit_name(*k));
        EXPECT_TRUE(names.insert(k->name).second) << "named twice";
        EXPECT_TRUE(k->count && k->field && k->length_within && k->unquote && k->unquoted_length);
    }
}

} // namespace
