// The test classes of ui_tests, one runner each.
#pragma once

int runFrmMainTests(int argc, char** argv);
int runSettingsTests(int argc, char** argv);
int runMenuCommandsTests(int argc, char** argv);
int runHostileInputTests(int argc, char** argv);
