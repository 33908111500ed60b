#include "recallo/sister_programs.h"

#include "common/folders.h"

#include <gtest/gtest.h>

using namespace recallo;

TEST(SisterPrograms, FirstEnteredProductOfThePairWithAnExecutable)
{
    orvida::TemporaryFolder folder("recallo-sister-");
    orvida::Registry registry({folder.path() / "registry.reg", {}});
    const std::string root = "Software\\Orvida\\Related Software\\";
    auto enter = [&](const std::string& id, const std::string& executable) {
        ASSERT_EQ(registry.setValue(root + id, "Executable", orvida::RegistryValue::fromString(executable)),
                  orvida::RegistryStatus::Ok);
        ASSERT_EQ(registry.setValue(root + id, "Location", orvida::RegistryValue::fromString("/opt/" + id)),
                  orvida::RegistryStatus::Ok);
    };
    EXPECT_FALSE(findSisterProgram(registry, SisterProgram::Lexidesk, 9, 2).has_value()) << "no key at all";
    enter("LX-WIND-ENRU-T-3130", "/opt/ru/lexidesk"); // another pair
    enter("LX-WIND-ENBG-T-2100", "");                  // entered without a program
    enter("lx-wind-bgen-t-3000", "/opt/bgen/lexidesk"); // the pair the other way round, lower case
    enter("LX-WIND-ENBG-T-3130", "/opt/enbg/lexidesk");
    enter("PV-WIND-ENBG-T-3130", "/opt/enbg/parlando");
    // Enumeration is sorted without case: "lx-wind-bgen..." comes before "LX-WIND-ENBG-T-3130".
    const auto lexidesk = findSisterProgram(registry, SisterProgram::Lexidesk, 9, 2);
    ASSERT_TRUE(lexidesk.has_value());
    EXPECT_EQ(lexidesk->executable, "/opt/bgen/lexidesk");
    EXPECT_EQ(lexidesk->location, "/opt/lx-wind-bgen-t-3000");
    const auto parlando = findSisterProgram(registry, SisterProgram::Parlando, 2, 9);
    ASSERT_TRUE(parlando.has_value());
    EXPECT_EQ(parlando->executable, "/opt/enbg/parlando");
    EXPECT_FALSE(findSisterProgram(registry, SisterProgram::Parlando, 9, 25).has_value());
}
