/*
 * Tests the factory's createInstance: requests it must refuse, the component with its buses and
 * its audio processor interface, and the controller. The fixture holds one factory reference and
 * expects its release to return zero, so any created object that keeps the factory alive fails the
 * test. asCid and asIid turn the byte tables into the pointer types the API takes for class and
 * interface identifiers. toNarrow turns a 16-bit bus name into a std::string for comparison.
 */
#include "ExpectedIdentity.h"
#include "ModuleLoader.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

namespace brasko::factorytest
{
using namespace Steinberg;

namespace
{
// Sixteen zero bytes, passed as a class identifier in some refused cases and as an interface
// identifier in others.
const unsigned char zeroId[16] {};

// A class identifier that differs from the component's in its last byte only.
struct UnknownCid
{
    unsigned char bytes[16];

    UnknownCid()
    {
        std::memcpy (bytes, componentCid, 16);
        // Flips the lowest bit of the last byte, so a factory that compared fewer than all 16
        // bytes would wrongly accept this identifier.
        bytes[15] ^= 0x01;
    }
};

// Built once during static initialization, before any test runs.
const UnknownCid unknownCid;

FIDString asCid (const unsigned char* bytes)
{
    return reinterpret_cast<FIDString> (bytes);
}

const char* asIid (const unsigned char* bytes)
{
    return reinterpret_cast<const char*> (bytes);
}

class CreateInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError();
        factory = sharedModule().getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        if (factory != nullptr)
        {
            EXPECT_EQ (factory->release(), 0u) << "no object created on the way holds the factory";
        }
    }

    IPluginFactory* factory = nullptr;
};

std::string toNarrow (const Vst::String128 text)
{
    std::string narrow;

    // Stops at the first zero or after 128 units; each unit keeps only its low byte, which is
    // exact for ASCII names.
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        narrow += static_cast<char> (text[i]);

    return narrow;
}
} // namespace

TEST_F (CreateInstance, RefusedRequestsLeaveObjNull)
{
    // What the host passes, and what the factory must answer. A failed request
    // must leave nothing alive: in the sanitizer build LeakSanitizer checks
    // that the processor built for a refused interface was deleted again.
    const struct { const char* name; FIDString cid; const char* iid; tresult result; } cases[] {
        { "null cid", nullptr, Vst::IComponent_iid, kInvalidArgument },
        { "all-zero iid", asCid (componentCid), asIid (zeroId), kInvalidArgument },
        { "null cid and zero iid", nullptr, asIid (zeroId), kInvalidArgument },
        { "unknown cid", asCid (unknownCid.bytes), Vst::IComponent_iid, kNoInterface },
        { "all-zero cid", asCid (zeroId), Vst::IComponent_iid, kNoInterface },
        { "component asked for a plug-in view", asCid (componentCid), IPlugView_iid, kNoInterface },
        { "component asked for an edit controller", asCid (componentCid), Vst::IEditController_iid, kNoInterface },
        { "controller asked for an audio processor", asCid (controllerCid), Vst::IAudioProcessor_iid, kNoInterface },
    };

    for (const auto& c : cases)
    {
        // A non-null start value catches a factory that returns an error without clearing obj.
        void* object = reinterpret_cast<void*> (static_cast<uintptr_t> (0x1234)); // must be overwritten
        EXPECT_EQ (factory->createInstance (c.cid, c.iid, &object), c.result) << c.name;
        EXPECT_EQ (object, nullptr) << c.name;
    }
}

TEST_F (CreateInstance, ComponentIsBuiltWithItsProcessor)
{
    void* object = nullptr;
    ASSERT_EQ (factory->createInstance (asCid (componentCid), Vst::IComponent_iid, &object), kResultOk);
    ASSERT_NE (object, nullptr);
    auto* component = static_cast<Vst::IComponent*> (object);

    // The component names the controller class the factory lists second.
    TUID controllerClass {};
    ASSERT_EQ (component->getControllerClassId (controllerClass), kResultOk);
    EXPECT_TRUE (sameId (controllerClass, controllerCid));

    // Its buses come from the processor: one stereo audio bus each way, no events.
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    // Bus 0 in each direction, with the names and channel count the processor gives it.
    const struct { Vst::BusDirection direction; const char* name; } buses[] { { Vst::kInput, "Input" }, { Vst::kOutput, "Output" } };

    for (const auto& bus : buses)
    {
        Vst::BusInfo info {};
        ASSERT_EQ (component->getBusInfo (Vst::kAudio, bus.direction, 0, info), kResultOk);
        EXPECT_EQ (toNarrow (info.name), bus.name);
        EXPECT_EQ (info.channelCount, 2);
    }

    // The same object is an audio processor too.
    Vst::IAudioProcessor* processor = nullptr;
    // queryInterface adds a reference that must be released before the component's final release
    // can reach zero.
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)), kResultOk);
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->getTailSamples(), 0u);
    processor->release();

    // Zero here shows that the processor interface shares the component's count and nothing else
    // still holds the object.
    EXPECT_EQ (component->release(), 0u);
}

TEST_F (CreateInstance, ControllerIsBuilt)
{
    void* object = nullptr;
    ASSERT_EQ (factory->createInstance (asCid (controllerCid), Vst::IEditController_iid, &object), kResultOk);
    ASSERT_NE (object, nullptr);
    auto* controller = static_cast<Vst::IEditController*> (object);
    // The controller starts with one reference, and this release must destroy it.
    EXPECT_EQ (controller->release(), 0u);
}
} // namespace brasko::factorytest
