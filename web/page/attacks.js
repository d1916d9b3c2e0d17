// The attacks: crib and crack, each in Web Workers.
//
// Defines: Attacks.

class Attacks {
  constructor() {}
}
