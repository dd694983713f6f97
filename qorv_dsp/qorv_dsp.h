/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qorv_dsp
  vendor:             Orvanta
  version:            1.0.2
  name:               Orvanta DSP stages
  description:        Value models and modulated delay, chorus and phaser stages.
  license:            Proprietary
  dependencies:       juce_audio_basics, juce_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QORV_DSP_H_INCLUDED

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "values/RealtimeSpinLock.h"
#include "values/Arg.h"
#include "stages/NonFinite.h"
#include "stages/Processor.h"
#include "stages/Gain.h"
#include "stages/Mixer.h"
#include "stages/BlockSplitter.h"
#include "stages/Oscillator.h"
#include "stages/StereoOscPanner.h"
#include "stages/InterpolatingDelayLine.h"
#include "stages/StereoDelay.h"
#include "stages/ChorusStage.h"
#include "stages/Phaser.h"
#include "stages/Phlorus.h"
