/*
 * Tests finding a related program's registry entry for a language pair, and publishing this
 * program's data folder for the others to read. The first test fills a registry file in a
 * temporary folder with entries holding Executable and Location values; findSisterProgram must
 * return the first entry, in case-insensitive order, whose ID matches the program and the pair in
 * either direction and whose executable is not empty. The second test puts an installed entry in a
 * system layer under the user file and checks that publishDataLocation adds the data folder in the
 * user layer. FindRelatedProduct then sees both layers merged, and publishing an unchanged value
 * does not write the user file again.
 */
#include "recallo/sister_programs.h"

#include "common/atomic_file.h"
#include "common/folders.h"

#include <gtest/gtest.h>

using namespace recallo;

TEST(SisterPrograms, FirstEnteredProductOfThePairWithAnExecutable)
{
    orvida::TemporaryFolder folder("recallo-sister-");
    orvida::Registry registry({folder.path() / "registry.reg", {}});
    const std::string root = "Software\\Orvida\\Related Software\\";
    // Each ID gets both values; the location is built from the ID, so the checks can tell which
    // entry was found. The ASSERTs inside leave only the lambda on failure.
    auto enter = [&](const std::string& id, const std::string& executable) {
        ASSERT_EQ(registry.setValue(root + id, "Executable", orvida::RegistryValue::fromString(executable)),
                  orvida::RegistryStatus::Ok);
        ASSERT_EQ(registry.setValue(root + id, "Location", orvida::RegistryValue::fromString("/opt/" + id)),
                  orvida::RegistryStatus::Ok);
    };
    // With no entries at all, nothing is found.
    EXPECT_FALSE(findSisterProgram(registry, SisterProgram::Lexidesk, 9, 2).has_value()) << "no key at all";
    enter("LX-WIND-ENRU-T-3130", "/opt/ru/lexidesk"); // another pair
    // Matches the program and pair, but an empty executable rules it out.
    enter("LX-WIND-ENBG-T-2100", "");                  // entered without a program
    enter("lx-wind-bgen-t-3000", "/opt/bgen/lexidesk"); // the pair the other way round, lower case
    enter("LX-WIND-ENBG-T-3130", "/opt/enbg/lexidesk");
    enter("PV-WIND-ENBG-T-3130", "/opt/enbg/parlando");
    // Enumeration is sorted without case: "lx-wind-bgen..." comes before "LX-WIND-ENBG-T-3130".
    const auto lexidesk = findSisterProgram(registry, SisterProgram::Lexidesk, 9, 2);
    ASSERT_TRUE(lexidesk.has_value());
    // The reversed lower-case entry comes first in the enumeration and has an executable, so it
    // wins over the exact pair.
    EXPECT_EQ(lexidesk->executable, "/opt/bgen/lexidesk");
    EXPECT_EQ(lexidesk->location, "/opt/lx-wind-bgen-t-3000");
    // The pair is given in reverse order here and still matches; a pair with no entry finds
    // nothing.
    const auto parlando = findSisterProgram(registry, SisterProgram::Parlando, 2, 9);
    ASSERT_TRUE(parlando.has_value());
    EXPECT_EQ(parlando->executable, "/opt/enbg/parlando");
    EXPECT_FALSE(findSisterProgram(registry, SisterProgram::Parlando, 9, 25).has_value());
}

TEST(SisterPrograms, DataLocationIsPublishedInTheUserLayerForTheOthersToFind)
{
    orvida::TemporaryFolder folder("recallo-data-location-");
    const auto system = folder.path() / "system.reg";
    // The system layer holds the installed entry with its location and executable, but no data
    // location.
    ASSERT_TRUE(orvida::writeFileAtomically(system, "Windows Registry Editor Version 5.00\n\n"
                                                    "[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\RC-WIND-ENBG-NT-3130]\n"
                                                    "\"Location\"=\"/opt/orvida/Recallo\"\n"
                                                    "\"Executable\"=\"/opt/orvida/Recallo/recallo\"\n"));
    orvida::Registry registry({folder.path() / "registry.reg", system});
    const std::string dictionaries = "/home/learner/.local/share/Orvida/Recallo/RC-WIND-ENBG-NT-3130/Dictionaries";
    // Publishing writes the data folder into the user layer only.
    ASSERT_EQ(publishDataLocation(registry, "RC-WIND-ENBG-NT-3130", dictionaries), orvida::RegistryStatus::Ok);

    // What Lexidesk and Parlando see: the installed entry with the user's data folder.
    const auto product = orvida::FindRelatedProduct(registry, "RC-WIND-ENBG");
    ASSERT_TRUE(product.has_value());
    // The data location comes from the user layer while location and executable come from the
    // system layer.
    EXPECT_EQ(product->dataLocation, dictionaries);
    EXPECT_EQ(product->location, "/opt/orvida/Recallo");
    EXPECT_EQ(product->executable, "/opt/orvida/Recallo/recallo");

    // Publishing the same folder again leaves the user file as it is.
    const auto before = std::filesystem::last_write_time(folder.path() / "registry.reg");
    ASSERT_EQ(publishDataLocation(registry, "RC-WIND-ENBG-NT-3130", dictionaries), orvida::RegistryStatus::Ok);
    EXPECT_EQ(std::filesystem::last_write_time(folder.path() / "registry.reg"), before);
}
