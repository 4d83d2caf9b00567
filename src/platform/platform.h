#pragma once

// Installs this operating system's implementations of the core's platform interfaces. Programs
// call it once at start-up, before any backend is used.
void installPlatformServices();
