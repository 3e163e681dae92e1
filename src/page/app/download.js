// Saving a Blob as a file, made in the page: a link to a Blob URL with a
// download attribute, clicked. Nothing leaves the machine.

// How long the Blob URL lives: long enough for the browser to start the
// download, which reads it after the click returns.
const URL_LIFETIME_MS = 60000;

export function saveBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), URL_LIFETIME_MS);
}
