#pragma once
// State document, preset files and scrambler, data folder, preset catalogue.
