#include "qorv_gui.h"

#include "presets/BitShift.cpp"
#include "presets/FileCreation.cpp"
#include "presets/StateDocument.cpp"
#include "presets/FileServerManager.cpp"
#include "presets/PresetManager.cpp"
#include "presets/PresetLoader.cpp"
#include "presets/LoadStateUndoableAction.cpp"
