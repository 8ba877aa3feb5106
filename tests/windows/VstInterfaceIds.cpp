// Interface identifiers of the VST3 interfaces the factory tests speak, defined
// once for the test program (the SDK's own core identifiers come from coreiids.cpp).
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

namespace Steinberg
{
DEF_CLASS_IID (IPlugView)

namespace Vst
{
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IAudioProcessor)
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IConnectionPoint)
} // namespace Vst
} // namespace Steinberg
