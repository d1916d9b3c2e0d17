// The test classes of ui_parts_tests, one runner each.
#pragma once

int runTextBoxTests(int argc, char** argv);
int runTwipsTests(int argc, char** argv);
int runDialogsTests(int argc, char** argv);
int runSettingsStoreTests(int argc, char** argv);
int runWindowPlacementTests(int argc, char** argv);
int runStartWithoutDisplayTests(int argc, char** argv);
