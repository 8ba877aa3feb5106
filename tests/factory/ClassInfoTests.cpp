/*
 * Tests how the factory describes its classes in the three info forms: plain PClassInfo, the 8-bit
 * PClassInfo2 and the 16-bit PClassInfoW. The fixture takes the shared module's factory, queries
 * IPluginFactory3 from it and releases both in TearDown. classTable gives the expected identifier
 * and category for each index, so its order must match the factory's listing. Every info struct is
 * filled with 0xCD before the call, so any byte the factory leaves unwritten fails the
 * zero-padding check in fieldHolds.
 */
#include "ExpectedIdentity.h"
#include "ModuleLoader.h"

#include <gtest/gtest.h>

namespace brasko::factorytest
{
using namespace Steinberg;

namespace
{
struct ClassEntry
{
    // Binds to one of the 16-byte identifier tables by reference, so the entry always sees the
    // platform's layout chosen in ExpectedIdentity.h.
    const unsigned char (&cid)[16];
    const char* category;
};

// Index 0 must be the component and index 1 the controller; the tests walk this table by the
// factory's own index.
const ClassEntry classTable[] {
    { componentCid, "Audio Module Class" },
    { controllerCid, "Component Controller Class" },
};

// Asks a factory for its IPluginFactory3 interface (which includes 2).
class ClassInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError();
        factory = sharedModule().getFactory();
        ASSERT_NE (factory, nullptr);
        // queryInterface adds a reference of its own on factory3, which TearDown gives back
        // separately from the one held on factory.
        ASSERT_EQ (factory->queryInterface (IPluginFactory3_iid, reinterpret_cast<void**> (&factory3)), kResultOk);
        ASSERT_NE (factory3, nullptr);
    }

    void TearDown() override
    {
        // factory3 is released first, so the check on factory's release below sees only the
        // fixture's own reference left.
        if (factory3 != nullptr)
            factory3->release();

        if (factory != nullptr)
        {
            // A return of zero shows that neither this fixture nor the calls made in the test kept
            // any reference to the factory.
            EXPECT_EQ (factory->release(), 0u);
        }
    }

    IPluginFactory* factory = nullptr;
    IPluginFactory3* factory3 = nullptr;
};
} // namespace

// Builds both identifiers with the SDK's INLINE_UID and checks them against the byte tables, so
// the tables are right for the platform being built.
TEST (ClassIdentifiers, SdkWordLayoutMatchesTheExpectedBytes)
{
    // The expected byte tables agree with the SDK's own macro for these words.
    const TUID component = INLINE_UID (kindWord, componentWord, manufacturerWord, pluginWord);
    const TUID controller = INLINE_UID (kindWord, controllerWord, manufacturerWord, pluginWord);
    EXPECT_TRUE (sameId (component, componentCid));
    EXPECT_TRUE (sameId (controller, controllerCid));
}

TEST_F (ClassInfo, TwoClassesComponentThenController)
{
    ASSERT_EQ (factory->countClasses(), 2);

    for (int index = 0; index < 2; ++index)
    {
        const auto& expected = classTable[index];
        PClassInfo info;
        // The 0xCD fill makes any unwritten byte show up as a failure.
        std::memset (static_cast<void*> (&info), 0xCD, sizeof (info));
        ASSERT_EQ (factory->getClassInfo (index, &info), kResultOk);
        EXPECT_TRUE (sameId (info.cid, expected.cid)) << index;
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        // Pins the numeric value as well as the SDK's name for it.
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_TRUE (fieldHolds (info.category, expected.category)) << index;
        EXPECT_TRUE (fieldHolds (info.name, "Brasko")) << index;
    }

    // A null output pointer must be refused rather than written through.
    EXPECT_EQ (factory->getClassInfo (0, nullptr), kInvalidArgument);
}

TEST_F (ClassInfo, EightBitFormHoldsEveryField)
{
    for (int index = 0; index < 2; ++index)
    {
        const auto& expected = classTable[index];
        PClassInfo2 info;
        std::memset (static_cast<void*> (&info), 0xCD, sizeof (info));
        ASSERT_EQ (factory3->getClassInfo2 (index, &info), kResultOk);

        EXPECT_TRUE (sameId (info.cid, expected.cid)) << index;
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_TRUE (fieldHolds (info.category, expected.category)) << index;
        EXPECT_TRUE (fieldHolds (info.name, "Brasko")) << index;
        // No class flags are expected on either class.
        EXPECT_EQ (info.classFlags, 0u) << index;
        EXPECT_TRUE (fieldHolds (info.subCategories, "Fx|Dynamics|Distortion")) << index;
        EXPECT_TRUE (fieldHolds (info.vendor, "Vantor")) << index;
        EXPECT_TRUE (fieldHolds (info.version, "0.9.0")) << index;
        EXPECT_TRUE (fieldHolds (info.sdkVersion, "VST 3.8.0")) << index;
    }

    EXPECT_EQ (factory3->getClassInfo2 (0, nullptr), kInvalidArgument);
}

TEST_F (ClassInfo, SixteenBitFormIsTheEightBitOneWidened)
{
    for (int index = 0; index < 2; ++index)
    {
        PClassInfo2 narrow;
        PClassInfoW wide;
        std::memset (static_cast<void*> (&narrow), 0xCD, sizeof (narrow));
        std::memset (static_cast<void*> (&wide), 0xCD, sizeof (wide));
        ASSERT_EQ (factory3->getClassInfo2 (index, &narrow), kResultOk);
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &wide), kResultOk);

        // Copied unchanged.
        EXPECT_EQ (std::memcmp (wide.cid, narrow.cid, sizeof (TUID)), 0) << index;
        EXPECT_EQ (wide.cardinality, narrow.cardinality) << index;
        // In the wide form category and subCategories stay 8-bit, so they are compared byte for
        // byte with the narrow form.
        EXPECT_EQ (std::memcmp (wide.category, narrow.category, sizeof (wide.category)), 0) << index;
        EXPECT_EQ (wide.classFlags, narrow.classFlags) << index;
        EXPECT_EQ (std::memcmp (wide.subCategories, narrow.subCategories, sizeof (wide.subCategories)), 0) << index;

        // Widened one character at a time, zeros after the text.
        EXPECT_TRUE (fieldHolds (wide.name, narrow.name)) << index;
        EXPECT_TRUE (fieldHolds (wide.vendor, narrow.vendor)) << index;
        EXPECT_TRUE (fieldHolds (wide.version, narrow.version)) << index;
        EXPECT_TRUE (fieldHolds (wide.sdkVersion, narrow.sdkVersion)) << index;
        // Also ties the wide fields to fixed text, so a narrow form that is wrong cannot make a
        // matching wide form pass.
        EXPECT_TRUE (fieldHolds (wide.name, "Brasko")) << index;
        EXPECT_TRUE (fieldHolds (wide.sdkVersion, "VST 3.8.0")) << index;
    }

    EXPECT_EQ (factory3->getClassInfoUnicode (0, nullptr), kInvalidArgument);
}
} // namespace brasko::factorytest
