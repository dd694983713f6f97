#pragma once
// Look and feel, widgets, control suites, hint display, info panel and links.
