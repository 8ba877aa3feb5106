#include "ExpectedIdentity.h"
#include "ModuleLoader.h"

#include <gtest/gtest.h>

namespace brasko::factorytest
{
using namespace Steinberg;

TEST (ModuleEntry, LoadsAndExportsTheFactoryAndPlatformEntryPoints)
{
    auto& module = sharedModule();
    ASSERT_TRUE (module.isReady()) << module.getError();
    EXPECT_NE (module.findSymbol ("GetPluginFactory"), nullptr);
    EXPECT_NE (module.findSymbol (LoadedModule::entryName()), nullptr);
    EXPECT_NE (module.findSymbol (LoadedModule::exitName()), nullptr);
}

TEST (FactoryInfo, VendorOnlyWithUnicodeFlag)
{
    auto& module = sharedModule();
    ASSERT_TRUE (module.isReady()) << module.getError();
    auto* factory = module.getFactory();
    ASSERT_NE (factory, nullptr);

    PFactoryInfo info;
    std::memset (static_cast<void*> (&info), 0xCD, sizeof (info)); // so stale bytes in the fields would show
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_TRUE (fieldHolds (info.vendor, "Vantor"));
    EXPECT_TRUE (fieldHolds (info.url, ""));
    EXPECT_TRUE (fieldHolds (info.email, ""));
    EXPECT_EQ (info.flags, 16);
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    EXPECT_EQ (factory->getFactoryInfo (nullptr), kInvalidArgument);
    EXPECT_EQ (factory->release(), 0u);
}

// Each GetPluginFactory call hands its caller one reference of its own, and
// releasing one caller's reference never disturbs another's. JUCE 7's client
// serves every call from one shared factory object (adding a reference each
// time) until the last reference goes, then builds a new one on the next call;
// a client that makes a new object per call passes the same checks.
TEST (FactoryInfo, EachCallHoldsItsOwnReference)
{
    auto& module = sharedModule();
    ASSERT_TRUE (module.isReady()) << module.getError();
    auto* first = module.getFactory();
    auto* second = module.getFactory();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // References held on each object: both callers' when the object is shared.
    const auto held = first == second ? 2u : 1u;
    ::testing::Test::RecordProperty ("sharedFactoryObject", first == second ? "yes" : "no");

    EXPECT_EQ (first->addRef(), held + 1);
    EXPECT_EQ (first->release(), held);
    EXPECT_EQ (second->addRef(), held + 1);
    EXPECT_EQ (second->release(), held);

    EXPECT_EQ (first->release(), held - 1);

    // The second caller's factory still answers and still creates objects.
    EXPECT_EQ (second->countClasses(), 2);
    PClassInfo info {};
    EXPECT_EQ (second->getClassInfo (0, &info), kResultOk);
    EXPECT_TRUE (sameId (info.cid, componentCid));

    void* object = nullptr;
    ASSERT_EQ (second->createInstance (reinterpret_cast<FIDString> (componentCid), FUnknown_iid, &object), kResultOk);
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (static_cast<FUnknown*> (object)->release(), 0u);
    EXPECT_EQ (second->release(), 0u);

    // With every reference gone, the next call starts afresh with one reference.
    auto* third = module.getFactory();
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (third->addRef(), 2u);
    EXPECT_EQ (third->release(), 1u);
    EXPECT_EQ (third->countClasses(), 2);
    EXPECT_EQ (third->release(), 0u);
}

} // namespace brasko::factorytest
