"""The README's recipes as the tests that run them read them."""


def code_blocks(readme, title):
    """The indented code blocks of the README section `title`, in order,
    each as the text of a shell script."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = text.split("## %s\n" % title, 1)[1]
    section = section.split("\n## ", 1)[0]
    blocks, current = [], []
    for line in section.split("\n"):
        if line.startswith("    "):
            current.append(line[4:])
        elif line.strip() and current:
            blocks.append("\n".join(current) + "\n")
            current = []
    if current:
        blocks.append("\n".join(current) + "\n")
    return blocks
