#include "qorv_dsp.h"

#include "values/Arg.cpp"
#include "stages/Processor.cpp"
