// The test classes of ui_parts_tests, one runner each.
#pragma once

int runTextBoxTests(int argc, char** argv);
int runTwipsTests(int argc, char** argv);
int runMessageBoxesTests(int argc, char** argv);
