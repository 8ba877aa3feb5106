// What only a Windows host sees of the module's factory: the component naming
// its controller and JUCE's processor holder in the Windows GUID byte layout,
// and the editor offered for "HWND". The factory's information, class table
// and createInstance results are checked by the portable factory tests, which
// this build also runs under Wine.
#include "LoadedModule.h"
#include "ModulePath.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

using namespace Steinberg;

namespace
{
using Bytes16 = std::array<unsigned char, 16>;

// Class identifiers in the Windows GUID layout: word 0 little-endian, the two
// halves of word 1 little-endian, then the manufacturer and plug-in codes.
constexpr Bytes16 componentCid{
    0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'Q', 'h', 'o', 'v', 'K', 'l', 'v', 'n'
};
constexpr Bytes16 controllerCid{
    0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 'Q', 'h', 'o', 'v', 'K', 'l', 'v', 'n'
};
constexpr Bytes16 processorHolderIid{ 0xAB, 0xAB, 0x01, 0x01, 0xCD, 0xAB, 0x01, 0xEF,
                                      'Q',  'h',  'o',  'v',  'K',  'l',  'v',  'n' };

Bytes16 bytesOf (const TUID id)
{
    Bytes16 result{};
    std::memcpy (result.data(), id, result.size());
    return result;
}

const char* asTuid (const Bytes16& bytes)
{
    return reinterpret_cast<const char*> (bytes.data());
}

// True when a text field holds exactly `expected` followed by zeros to its end.
template <typename Char, size_t size> bool fieldHolds (const Char (&field)[size], const char* expected)
{
    const auto length = std::strlen (expected);

    if (length >= size)
        return false;

    for (size_t i = 0; i < size; ++i)
    {
        const auto want = i < length ? static_cast<Char> (static_cast<unsigned char> (expected[i])) : Char{};

        if (field[i] != want)
            return false;
    }

    return true;
}

template <typename Interface> struct Releaser
{
    void operator() (Interface* object) const
    {
        if (object != nullptr)
            object->release();
    }
};

template <typename Interface> using Owned = std::unique_ptr<Interface, Releaser<Interface>>;

template <typename Interface> Owned<Interface> queryOwned (FUnknown* object)
{
    Interface* result = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
        return {};

    return Owned<Interface> (result);
}

class ModuleFactory : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { module = std::make_unique<LoadedModule> (moduleDllPath()); }

    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override
    {
        ASSERT_NE (module->handle(), nullptr) << "the module did not load";
        factory.reset (module->createFactory());
        ASSERT_NE (factory, nullptr);
        factory3 = queryOwned<IPluginFactory3> (factory.get());
        ASSERT_NE (factory3, nullptr);
    }

    // Creates an object of a class of the table, asking for the interface `iid`.
    tresult create (const Bytes16& cid, const TUID iid, void** object)
    {
        return factory->createInstance (asTuid (cid), iid, object);
    }

    static std::unique_ptr<LoadedModule> module;
    Owned<IPluginFactory> factory;
    Owned<IPluginFactory3> factory3;
};

std::unique_ptr<LoadedModule> ModuleFactory::module;

} // namespace

TEST_F (ModuleFactory, CreatesAComponentWithItsProcessorBuilt)
{
    Vst::IComponent* rawComponent = nullptr;
    ASSERT_EQ (create (componentCid, Vst::IComponent::iid, reinterpret_cast<void**> (&rawComponent)), kResultOk);
    Owned<Vst::IComponent> component (rawComponent);
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    // The buses come from the processor that was built with the component.
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    Vst::BusInfo bus{};
    ASSERT_EQ (component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, bus), kResultOk);
    EXPECT_EQ (bus.channelCount, 2);
    EXPECT_TRUE (fieldHolds (bus.name, "Output"));

    // The controller class it names, and JUCE's processor holder, both in the GUID layout.
    TUID controllerId{};
    ASSERT_EQ (component->getControllerClassId (controllerId), kResultOk);
    EXPECT_EQ (bytesOf (controllerId), controllerCid);

    FUnknown* holder = nullptr;
    EXPECT_EQ (component->queryInterface (asTuid (processorHolderIid), reinterpret_cast<void**> (&holder)), kResultOk);
    ASSERT_NE (holder, nullptr);
    holder->release();

    EXPECT_NE (queryOwned<Vst::IAudioProcessor> (component.get()), nullptr);
    EXPECT_EQ (component->terminate(), kResultOk);
}

TEST_F (ModuleFactory, ControllerOffersTheEditorForHwndOnly)
{
    Vst::IComponent* rawComponent = nullptr;
    Vst::IEditController* rawController = nullptr;
    ASSERT_EQ (create (componentCid, Vst::IComponent::iid, reinterpret_cast<void**> (&rawComponent)), kResultOk);
    Owned<Vst::IComponent> component (rawComponent);
    ASSERT_EQ (create (controllerCid, Vst::IEditController::iid, reinterpret_cast<void**> (&rawController)), kResultOk);
    Owned<Vst::IEditController> controller (rawController);
    ASSERT_NE (controller, nullptr);

    ASSERT_EQ (component->initialize (nullptr), kResultOk);
    ASSERT_EQ (controller->initialize (nullptr), kResultOk);

    auto componentPoint = queryOwned<Vst::IConnectionPoint> (component.get());
    auto controllerPoint = queryOwned<Vst::IConnectionPoint> (controller.get());
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);
    componentPoint->connect (controllerPoint.get());
    controllerPoint->connect (componentPoint.get());

    // "Heat" then JUCE's "Bypass".
    EXPECT_EQ (controller->getParameterCount(), 2);

    Owned<IPlugView> view (controller->createView (Vst::ViewType::kEditor));
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeNSView), kResultFalse);
    view.reset();

    componentPoint->disconnect (controllerPoint.get());
    controllerPoint->disconnect (componentPoint.get());
    EXPECT_EQ (controller->terminate(), kResultOk);
    EXPECT_EQ (component->terminate(), kResultOk);
}
