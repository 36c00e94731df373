// A program that is never run: the tests read its version resource, or find that it has none.
int main() { return 0; }
