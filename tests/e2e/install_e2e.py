#!/usr/bin/env python3
"""The installed tutor end to end: cmake --install into a scratch prefix, the
installed programs started from folders without lists (and from a moved
install tree), a folder with lists of its own, --help and --version, the
manual pages through man -l, the Debian package, a teacher's class list
packed by the installed zentrivo-pack and quizzed by the installed tutor,
and the line editing keys as a real terminal sends them.

The build folder is $ZENTRIVO_BUILD_DIR, or the folder above --run-dir.
$ZENTRIVO_WEB_BUILT is 1 when zentrivo-web was built, and then it must be
installed too.
"""

import filecmp
import os
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import NOT_FOUND, QUIZ_INSTRUCTION, TIMEOUT, Skip, check, main, scenario  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

WEB_BUILT = os.environ.get("ZENTRIVO_WEB_BUILT") == "1"
PROGRAMS = ["zentrivo", "zentrivo-verbs", "zentrivo-pack"] + (["zentrivo-web"] if WEB_BUILT else [])
INSTALLED_FILES = [f"bin/{name}" for name in PROGRAMS] + [
    "share/zentrivo/sverbs.dat",
    "share/zentrivo/averbs.dat",
    "share/zentrivo/SVERBS.TXT",
] + [f"share/man/man1/{name}.1" for name in PROGRAMS]


def build_dir(session):
    return os.environ.get("ZENTRIVO_BUILD_DIR") or os.path.dirname(session.run_dir)


def project_version(session):
    with open(os.path.join(build_dir(session), "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError("no CMAKE_PROJECT_VERSION in CMakeCache.txt")


def run(command, cwd=None, input_text=""):
    return subprocess.run(command, cwd=cwd, input=input_text, capture_output=True, text=True, timeout=120)


def install(session, prefix):
    """Installs the build into prefix once; later calls reuse it."""
    if not os.path.exists(os.path.join(prefix, "bin", "zentrivo")):
        result = run(["cmake", "--install", build_dir(session), "--prefix", prefix])
        check(result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}")
    return prefix


def prefix_of(session):
    return install(session, os.path.join(session.workdir, "prefix"))


def new_folder(session, name):
    folder = os.path.join(session.workdir, name)
    os.makedirs(folder)
    return folder


def reach_menu_and_exit(session, command, folder):
    session.tmux.start(command, folder).pass_the_banner().leave_from_the_menu()


def see_not_found(session, binary, folder):
    """Starts the tutor in folder and sees it report that there is no strong verb list."""
    pane = session.tmux.start(shlex.quote(binary), folder)
    pane.wait_for_text(NOT_FOUND, 1, 1)
    pane.keys("Enter")
    check(pane.wait_for_exit() == 0, "Return after the message exits 0")
    pane.check_shell_is_back("exit status 0")
    pane.close()


@scenario("cmake --install puts each file in its place")
def installs_every_file(session):
    prefix = prefix_of(session)
    for name in INSTALLED_FILES:
        check(os.path.isfile(os.path.join(prefix, name)), f"{name} is installed")
    for name in PROGRAMS:
        check(os.access(os.path.join(prefix, "bin", name), os.X_OK), f"bin/{name} is executable")
    for name in ("sverbs.dat", "averbs.dat", "SVERBS.TXT"):
        check(filecmp.cmp(os.path.join(session.run_dir, name), os.path.join(prefix, "share/zentrivo", name),
                          shallow=False), f"the installed {name} is the built one")


def start_the_pform_quiz(pane):
    """Item 4; returns the verb it asks about."""
    pane.keys("4", "Enter")
    pane.wait_for_text(QUIZ_INSTRUCTION, 3, 1, what="the P-form quiz, which needs averbs.dat")
    pane.wait_for_cursor(5, 7)
    return pane.rows()[2][19:].split()[0]


def leave_from_the_quiz(pane):
    pane.keys("Enter")  # an empty answer ends the quiz
    pane.leave_from_the_menu()


@scenario("the installed tutor starts from an empty folder")
def installed_tutor_from_an_empty_folder(session):
    binary = os.path.join(prefix_of(session), "bin", "zentrivo")
    # Its quiz draws from the installed quiz list.
    with open(os.path.join(SOURCE_DIR, "data", "averbs.txt")) as f:
        quiz_verbs = {line.split()[0].replace("*", "") for line in f if line.strip() and not line.startswith("#")}
    pane = session.tmux.start(shlex.quote(binary), session.empty_dir).pass_the_banner()
    verb = start_the_pform_quiz(pane)
    check(verb in quiz_verbs, f"the quiz asks about a verb of the installed list, not {verb!r}")
    leave_from_the_quiz(pane)
    # As a shell finds it on the PATH, started by name.
    folder = new_folder(session, "by-name")
    reach_menu_and_exit(session, f"PATH={shlex.quote(os.path.dirname(binary))}:$PATH zentrivo", folder)


@scenario("a moved install tree, and a link to it, still find their lists")
def moved_install_tree(session):
    moved = os.path.join(session.workdir, "moved", "elsewhere")
    os.makedirs(os.path.dirname(moved))
    shutil.copytree(prefix_of(session), moved, symlinks=True)
    reach_menu_and_exit(session, shlex.quote(os.path.join(moved, "bin", "zentrivo")), session.empty_dir)
    links = new_folder(session, "links")
    link = os.path.join(links, "zentrivo")
    os.symlink(os.path.join(moved, "bin", "zentrivo"), link)
    reach_menu_and_exit(session, shlex.quote(link), session.empty_dir)
    shutil.rmtree(os.path.join(moved, "share", "zentrivo"))
    see_not_found(session, os.path.join(moved, "bin", "zentrivo"), session.empty_dir)


@scenario("a folder's own lists come before the installed ones")
def own_lists_first(session):
    prefix = prefix_of(session)
    verbs = os.path.join(prefix, "bin", "zentrivo-verbs")
    # The installed pack tool, as a teacher runs it: by name, in the folder
    # the tutor will be started in, writing the lists under their own names.
    pack = f"PATH={shlex.quote(os.path.join(prefix, 'bin'))}:$PATH zentrivo-pack"
    own = new_folder(session, "own-lists")
    with open(os.path.join(own, "strong.txt"), "w") as f:
        f.write("walk wolk wolken\n")
    result = run(["sh", "-c", f"{pack} strong strong.txt"], cwd=own)
    check(result.returncode == 0 and os.path.isfile(os.path.join(own, "sverbs.dat")),
          f"zentrivo-pack strong: {result.stderr}")

    # The tool: the folder's list here, the installed one elsewhere.
    result = run([verbs, "forms"], cwd=own, input_text="walk\ngo\n")
    check(result.returncode == 0 and result.stdout.splitlines()[0].split("\t")[5:] == ["wolk", "wolken"],
          f"forms uses the folder's list: {result.stdout!r} {result.stderr!r}")
    result = run([verbs, "forms"], cwd=session.empty_dir, input_text="walk\ngo\n")
    check(result.returncode == 0 and result.stdout.splitlines() == [
        "walk\twalk\twalk\twalks\twalking\twalked\twalked", "go\tgo\tgo\tgoes\tgoing\twent\tgone"],
        f"forms uses the installed list from an empty folder: {result.stdout!r} {result.stderr!r}")
    result = run([verbs, "phrase", "go", "--tense", "past"], cwd=own)
    check(result.returncode == 0 and result.stdout.startswith("I goed\n"),
          f"phrase uses the folder's list, which has no go: {result.stdout!r} {result.stderr!r}")

    # The tutor: a quiz on the folder's one quiz verb, judged by its strong
    # verb list, where walk is strong.
    with open(os.path.join(own, "class.txt"), "w") as f:
        f.write("# week 12\n\nwalk\n")
    result = run(["sh", "-c", f"{pack} quiz class.txt"], cwd=own)
    check(result.returncode == 0 and result.stdout == "zentrivo-pack: 1 verb written to averbs.dat\n",
          f"zentrivo-pack quiz: {result.returncode} {result.stdout!r} {result.stderr!r}")
    pane = session.tmux.start(shlex.quote(os.path.join(prefix, "bin", "zentrivo")), own).pass_the_banner()
    check(start_the_pform_quiz(pane) == "walk", "the quiz asks about the folder's only quiz verb")
    for answer, row in (("walks", 11), ("walking", 16)):
        pane.keys("-l", answer)
        pane.keys("Enter")
        pane.wait_for_cursor(5, row)
    pane.keys("-l", "walked")
    pane.keys("Enter")
    pane.wait_for_text("No, not walked.", 5, 15, what="walked judged wrong by the folder's strong verb list")
    check("wolk" in pane.rows()[15], "the rule gives the folder's past stem", "\n".join(pane.rows()))
    pane.keys("-l", "wolk")
    pane.keys("Enter")
    pane.wait_for_text("Press Return ", 5, 24)
    pane.keys("Enter")
    pane.wait_for_cursor(5, 7)
    leave_from_the_quiz(pane)

    # A list the folder holds but that cannot be read is reported, not
    # replaced by the installed one.
    broken = new_folder(session, "broken-list")
    os.mkdir(os.path.join(broken, "sverbs.dat"))
    see_not_found(session, os.path.join(prefix, "bin", "zentrivo"), broken)


@scenario("--help, --version and a wrong argument")
def help_and_version(session):
    prefix = prefix_of(session)
    version = project_version(session)
    tutor = os.path.join(prefix, "bin", "zentrivo")
    for name in PROGRAMS:
        result = run([os.path.join(prefix, "bin", name), "--version"], cwd=session.empty_dir)
        check(result.returncode == 0 and result.stdout == f"{name} {version}\n" and result.stderr == "",
              f"{name} --version: {result.returncode} {result.stdout!r} {result.stderr!r}")
    result = run([tutor, "--help"], cwd=session.empty_dir)
    check(result.returncode == 0 and result.stderr == "", f"--help exits 0: {result.returncode} {result.stderr!r}")
    for needed in ("sverbs.dat", "averbs.dat", "share/zentrivo", "Return", "Backspace", "Escape", "Left",
                   "Right", "Home", "End", "Ctrl-A", "Ctrl-E", "Delete", "Ctrl-U", "Ctrl-W", "X", "Ctrl-C"):
        check(needed in result.stdout, f"--help mentions {needed}:\n{result.stdout}")
    for arguments in (["--bogus"], ["-h"], ["--help", "now"], ["--version", "--help"], [""]):
        result = run([tutor, *arguments], cwd=session.empty_dir)
        check(result.returncode == 2 and result.stdout == "" and len(result.stderr.splitlines()) == 1
              and "usage: zentrivo" in result.stderr,
              f"zentrivo {arguments}: status 2 and one usage line, got {result.returncode} {result.stderr!r}")


@scenario("the installed zentrivo-pack, as a teacher uses it from any folder")
def installed_pack_tool(session):
    pack = os.path.join(prefix_of(session), "bin", "zentrivo-pack")
    folder = new_folder(session, "packing")
    lists = new_folder(session, "packing/lists")
    with open(os.path.join(folder, "class.txt"), "w") as f:
        f.write("walk\nstop\noccur*\n")
    with open(os.path.join(folder, "two-on-a-line.txt"), "w") as f:
        f.write("walk\nwalk stop\n")
    with open(os.path.join(folder, "comments.txt"), "w") as f:
        f.write("# nothing yet\n\n")

    result = run([pack, "--help"], cwd=folder)
    check(result.returncode == 0 and result.stderr == "" and "zentrivo-pack quiz CLASS.TXT [OUT]" in result.stdout
          and "Exit status" in result.stdout, f"--help: {result.returncode} {result.stdout!r} {result.stderr!r}")

    # (arguments, exit status, what standard error must hold, the file that must now exist)
    cases = [
        (["quiz", "class.txt", "lists"], 0, "", "lists/averbs.dat"),
        (["quiz", "class.txt", "own.dat"], 0, "", "own.dat"),
        (["strong", os.path.join(SOURCE_DIR, "data", "sverbs.txt"), "lists"], 0, "", "lists/sverbs.dat"),
        (["quiz", "two-on-a-line.txt"], 1, "two-on-a-line.txt:2: ", None),
        (["quiz", "comments.txt"], 1, "comments.txt: holds no verbs", None),
        (["quiz", "missing.txt"], 1, "cannot read missing.txt: No such file or directory", None),
        (["quiz", "class.txt", "no/such/folder/averbs.dat"], 1, "cannot write no/such/folder/averbs.dat", None),
        ([], 2, "usage: zentrivo-pack quiz CLASS.TXT [OUT]", None),
        (["lists", "class.txt"], 2, "unknown list kind \"lists\"", None),
        (["quiz"], 2, "usage: zentrivo-pack", None),
        (["quiz", "class.txt", "a.dat", "b.dat"], 2, "usage: zentrivo-pack", None),
        (["--version", "--help"], 2, "usage: zentrivo-pack", None),
    ]
    for arguments, status, message, made in cases:
        result = run([pack, *arguments], cwd=folder)
        check(result.returncode == status and message in result.stderr,
              f"zentrivo-pack {arguments}: want {status} and {message!r}, got {result.returncode} {result.stderr!r}")
        if made:
            check(os.path.isfile(os.path.join(folder, made)), f"zentrivo-pack {arguments} wrote {made}")
        else:
            check(result.stdout == "", f"zentrivo-pack {arguments} reports nothing written: {result.stdout!r}")
    check(os.path.getsize(os.path.join(lists, "averbs.dat")) == 3 * 16, "three quiz records of 16 bytes")
    check(not os.path.exists(os.path.join(folder, "averbs.dat")), "a refused list writes no averbs.dat")
    check(sorted(os.listdir(folder)) == ["class.txt", "comments.txt", "lists", "own.dat", "two-on-a-line.txt"],
          f"no temporary file is left behind: {os.listdir(folder)}")


@scenario("man -l shows every manual page cleanly")
def manual_pages(session):
    if shutil.which("man") is None:
        raise Skip("man is not installed (Debian: man-db)")
    prefix = prefix_of(session)
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    synopses = {"zentrivo": "zentrivo --help | --version",
                "zentrivo-verbs": "zentrivo-verbs forms [--sverbs FILE] < VERBS",
                "zentrivo-pack": "zentrivo-pack quiz LIST [OUT]",
                "zentrivo-web": "zentrivo-web --help | --version"}
    for page in PROGRAMS:
        synopsis = synopses[page]
        path = os.path.join(prefix, "share/man/man1", page + ".1")
        result = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, text=True, env=env,
                                timeout=TIMEOUT)
        check(result.returncode == 0 and result.stderr == "",
              f"man -l {page}.1: status {result.returncode}, warnings {result.stderr!r}")
        text = result.stdout
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXIT STATUS", "SEE ALSO"):
            check(f"\n{heading}\n" in text, f"{page}(1) has a {heading} section:\n{text}")
        check(synopsis in text, f"{page}(1) shows its synopsis {synopsis!r}:\n{text}")
        check(f"zentrivo {project_version(session)}" in text, f"{page}(1) carries the version")
        check(all(len(line) <= 80 for line in text.splitlines()), f"{page}(1) fits 80 columns")


@scenario("the Debian package holds the install and depends on ncurses")
def debian_package(session):
    for tool in ("cpack", "dpkg-deb", "dpkg"):
        if shutil.which(tool) is None:
            raise Skip(f"{tool} is not installed")
    out = new_folder(session, "package")
    result = run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(build_dir(session), "CPackConfig.cmake")])
    check(result.returncode == 0, f"cpack -G DEB failed:\n{result.stdout}{result.stderr}")
    debs = [name for name in os.listdir(out) if name.endswith(".deb")]
    check(len(debs) == 1, f"one package made: {debs}")
    deb = os.path.join(out, debs[0])

    fields = {name: run(["dpkg-deb", "-f", deb, name]).stdout.strip() for name in ("Package", "Version", "Depends")}
    check(fields["Package"] == "zentrivo" and fields["Version"] == project_version(session), f"control: {fields}")
    depends = [entry.split()[0] for entry in fields["Depends"].split(", ")]
    check("libncursesw6" in depends, f"the package depends on the ncurses runtime: {fields['Depends']}")
    # The tutor loads it only when it first records, which no tool that
    # reads the programs' links can see.
    if os.environ.get("ZENTRIVO_STORE_BUILT") == "1":
        check("libsqlite3-0" in depends, f"the package depends on SQLite's runtime: {fields['Depends']}")

    listed = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    files = sorted(line.split()[-1] for line in listed if not line.startswith("d"))
    check(files == sorted("./usr/" + name for name in INSTALLED_FILES), f"the package's files: {files}")

    # Installed by dpkg into a scratch root of its own, and started there.
    root = new_folder(session, "root")
    for sub in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"):
        os.makedirs(os.path.join(root, sub))
    for name in ("status", "available"):
        open(os.path.join(root, "var/lib/dpkg", name), "w").close()
    # The scratch root has none of the libraries the package depends on.
    result = run(["dpkg", f"--root={root}", "--force-depends", "--force-not-root", "-i", deb])
    check(result.returncode == 0, f"dpkg -i into a scratch root failed:\n{result.stdout}{result.stderr}")
    reach_menu_and_exit(session, shlex.quote(os.path.join(root, "usr/bin/zentrivo")), session.empty_dir)
    for name in PROGRAMS[1:]:
        result = run([os.path.join(root, "usr/bin", name), "--version"], cwd=session.empty_dir)
        check(result.returncode == 0 and result.stdout == f"{name} {project_version(session)}\n",
              f"the packaged {name} --version: {result.returncode} {result.stdout!r} {result.stderr!r}")


@scenario("the editing keys as terminals send them")
def editing_keys(session):
    for term in ("screen", "xterm-256color"):
        pane = session.tmux.start(session.quoted_binary, session.run_dir, term=term).pass_the_banner()
        pane.keys("b", "c", "Home", "a", "End", "d", "Left", "Left", "DC")
        pane.wait_for_text("abd  ", 54, 23, what=f"Home, End, Left and Delete edit the line ({term})")
        pane.wait_for_cursor(56, 23)
        pane.keys("C-e", " ", "x", "y", "C-w")
        pane.wait_for_text("abd    ", 54, 23, what=f"Ctrl-E and Ctrl-W ({term})")
        pane.wait_for_cursor(58, 23)
        pane.keys("C-a", "Right", "BSpace")
        pane.wait_for_text("bd     ", 54, 23, what=f"Ctrl-A, Right and Backspace ({term})")
        pane.wait_for_cursor(54, 23)
        pane.keys("C-u")
        pane.wait_for_text("       ", 54, 23, what=f"Ctrl-U ({term})")
        # Thirty letters wrap onto row 24; thirty Backspaces take them all back.
        pane.keys("-l", "abcdefghijklmnopqrstuvwxyzABCD")
        pane.wait_for_text("BCD", 1, 24)
        pane.keys(*["BSpace"] * 30)
        pane.wait_for_cursor(54, 23)
        pane.wait_for_text("   ", 1, 24, what="the wrapped letters are erased")
        pane.wait_for_text(" " * 27, 54, 23)
        pane.keys("x", "Home", "Enter")
        pane.wait_for_exit()
        pane.check_shell_is_back("exit status 0")
        pane.close()


if __name__ == "__main__":
    sys.exit(main(__doc__))
