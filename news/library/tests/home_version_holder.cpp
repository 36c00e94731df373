// Carries the test version resource (home_version.rc); never run.
int main() { return 0; }
