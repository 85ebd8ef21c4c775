// Program entry. Start-up, the frame loop and shutdown are being built; until then the
// program starts and ends cleanly.
int main() { return 0; }
