// Prints this page once it is shown, named after its title, as the interface
// prints a message.
await window.__VOLDRANE__.invoke('webview.set_print_title', { title: document.title });
window.print();
