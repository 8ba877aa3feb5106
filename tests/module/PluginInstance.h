#pragma once

#include "ModuleLoader.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <array>
#include <vector>

// A small VST3 host written against the SDK's interfaces only: it creates the
// plug-in's component and controller from the built module, connects them,
// restores and saves their state through streams, and sends audio blocks and
// parameter changes through IAudioProcessor::process. Nothing here allocates or
// locks while a block runs, so the real-time checks can watch process calls.
namespace brasko::moduletest
{
using Bytes = std::vector<unsigned char>;

// Host-visible parameter identifiers: JUCE's hash of "heat", and its "Bypass".
constexpr Steinberg::Vst::ParamID heatId = 3198448;
constexpr Steinberg::Vst::ParamID bypassId = 0x62797073;

// A memory stream as hosts pass to setState and getState: it reads, writes and
// seeks over its bytes and tells its size (ISizeableStream).
class MemoryStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream (Bytes initialBytes) : bytes (std::move (initialBytes)) {}

    const Bytes& data() const { return bytes; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

private:
    Bytes bytes;
    size_t position = 0;
};

// One parameter's points within a block, with a fixed capacity.
class ParameterQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    void reset (Steinberg::Vst::ParamID id);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return numPoints; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override;

private:
    struct Point
    {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };

    Steinberg::Vst::ParamID id = 0;
    std::array<Point, 8> points {};
    Steinberg::int32 numPoints = 0;
};

// The parameter changes of one block (input or output), with room for a few
// parameters; cleared before each block.
class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    void clear() { numQueues = 0; }

    // Adds one point for a parameter: the value it takes at that sample offset.
    void add (Steinberg::Vst::ParamID id, double normalisedValue, int sampleOffset = 0);

    // The last value sent for a parameter in this block, or a negative number.
    double lastValueOf (Steinberg::Vst::ParamID id);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return numQueues; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override;

private:
    std::array<ParameterQueue, 8> queues;
    Steinberg::int32 numQueues = 0;
};

// Host-side audio buffers for one bus in and one bus out, sized once, and the
// ProcessData that points at them.
class AudioBlock
{
public:
    AudioBlock (int inputChannels, int capacity);

    // Points the process data at the first numSamples of every channel. A
    // negative count is passed on as it is (the buffers stay sized by capacity).
    Steinberg::Vst::ProcessData& data (int numSamples);

    std::vector<float>& input (int channel) { return inputs[(size_t) channel]; }
    std::vector<float>& output (int channel) { return outputs[(size_t) channel]; }

    ParameterChanges inputChanges, outputChanges;

private:
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float*> inputPointers, outputPointers;
    Steinberg::Vst::AudioBusBuffers inputBus {}, outputBus {};
    Steinberg::Vst::ProcessData processData {};
};

// One instance of the plug-in as a host holds it: the component and its edit
// controller made by the module's factory, initialised and connected.
class PluginInstance
{
public:
    explicit PluginInstance (factorytest::LoadedModule& module);
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    bool isReady() const { return component != nullptr && controller != nullptr && processor != nullptr; }

    // Restores a project's state as hosts do: IComponent::setState with the
    // bytes, then IEditController::setComponentState with the same stream
    // from its start. Returns the component's result.
    Steinberg::tresult loadState (const Bytes& bytes);

    // The component state a host would store (IComponent::getState).
    Bytes saveState();

    // The controller's normalised values, as the host's automation lanes show them.
    double heat() const;
    bool bypassed() const;

    // Negotiates the buses (mono or stereo in, stereo out, both active), then
    // setupProcessing, setActive (true) and setProcessing (true).
    bool startProcessing (double sampleRate, int maxBlockSize, int inputChannels = 2);

    // Activates the buses, then setActive (true) and setProcessing (true), with
    // whatever setup the component holds.
    bool activate();

    // setProcessing (false) and setActive (false), if processing.
    void stopProcessing();

    // IAudioProcessor::setupProcessing with a 32-bit real-time setup.
    Steinberg::tresult setupProcessing (double sampleRate, int maxBlockSize);

    Steinberg::tresult process (Steinberg::Vst::ProcessData& data) { return processor->process (data); }

    Steinberg::Vst::IComponent* getComponent() const { return component; }
    Steinberg::Vst::IEditController* getController() const { return controller; }
    Steinberg::Vst::IAudioProcessor* getProcessor() const { return processor; }

private:
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    bool processing = false;
};
} // namespace brasko::moduletest
