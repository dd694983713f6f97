#pragma once
// Look and feel, widgets, control suites, hint display, info panel and links.

#include "lookandfeel/Geometry.h"
#include "lookandfeel/LookAndFeel.h"
#include "widgets/BasicLabel.h"
#include "widgets/BoxToggleButton.h"
#include "widgets/IconButton.h"
#include "widgets/TriangleButton.h"
#include "widgets/MouseoverTextButton.h"
#include "suites/LabeledSuite.h"
#include "suites/SliderSuite.h"
#include "suites/ToggleButtonSuite.h"
#include "suites/LabeledSuiteGrid.h"
#include "hints/TipDisplayComponent.h"
#include "info/HyperlinkLabel.h"
#include "info/CompanyProductHyperlinkLabelSuite.h"
#include "info/HyperlinkLabelRow.h"
#include "info/InfoComponent.h"
