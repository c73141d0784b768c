// The program of a link that is only there to see that its libraries link.
int main() {
  return 0;
}
