// The About box: the version, what the page does and does not do, how to
// open it, and the licences of everything inside it.
//
// Defines: AboutBox.

class AboutBox {
  constructor(version) {
    this.dialog = document.getElementById('About');
    const body = document.getElementById('AboutBody');
    const paragraph = (text) => {
      const p = document.createElement('p');
      p.textContent = text;
      return p;
    };
    const licence = (title, text) => {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = title;
      const pre = document.createElement('pre');
      pre.textContent = text;
      details.append(summary, pre);
      return details;
    };
    body.append(
      paragraph(`Tavlock ${version}: a running-alphabet letter cipher for puzzles, teaching and ` +
        'hobby use. It does not protect real secrets.'),
      paragraph('The page is one file and works without a network: the cipher engine, the same C++ ' +
        'code as the desktop program and tavlock-cli, runs inside it as WebAssembly. Nothing you type ' +
        'or open leaves the page, and no key is kept: not in the address, not in the browser\'s ' +
        'storage, not in a log.'),
      paragraph('Installed from the Debian package, the page is /usr/share/tavlock/web/index.html: ' +
        'open it in a browser (double-click it, or file:///usr/share/tavlock/web/index.html).'),
      paragraph('The dictionary attack\'s default key list is the word list of Debian\'s wamerican ' +
        `package (${formatCount(defaultKeyListEntries())} entries), from ` +
        'SCOWL; the charts are drawn with Chart.js.'),
      licence('Tavlock\'s licence (MIT)', TavlockLicence),
      licence('The word list\'s licence (wamerican, SCOWL)', DefaultKeyListCopyright),
      licence('Chart.js\'s licence (MIT)', ChartLicence),
      licence('@kurkle/color\'s licence (MIT), inside Chart.js', ColorLicence),
    );
    document.getElementById('AboutButton').addEventListener('click', () => this.dialog.showModal());
  }
}
