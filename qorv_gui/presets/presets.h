#pragma once
// State document, preset files and scrambler, data folder, preset catalogue, preset packs.

#include <atomic>
#include <map>
#include <memory>

#include "BitShift.h"
#include "FileCreation.h"
#include "StateDocument.h"
#include "FileServerManager.h"
#include "PresetManager.h"
#include "PresetLoader.h"
#include "LoadStateUndoableAction.h"
#include "PresetPack.h"
