/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qorv_gui
  vendor:             Orvanta
  version:            1.0.2
  name:               Orvanta GUI and presets
  description:        Presets, look and feel, control suites, hints, info panel and links.
  license:            Proprietary
  dependencies:       juce_gui_extra, juce_audio_processors, juce_data_structures

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QORV_GUI_H_INCLUDED

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <optional>

#include "interfaces/LabelUpdater.h"
#include "interfaces/NoticeSource.h"
#include "presets/presets.h"
#include "ui/ui.h"
