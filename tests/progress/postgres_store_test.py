"""Runs the store interface's PostgreSQL cases against a throw-away cluster
started here, and stops it whatever happens. Exit 77 (skipped) where
PostgreSQL is not installed, unless CI=true, where that fails."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pg_cluster  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tests", required=True)
    parser.add_argument("--filter", required=True)
    arguments = parser.parse_args()
    reason = pg_cluster.absent_reason()
    if reason:
        return pg_cluster.missing_exit_code(reason)
    cluster = pg_cluster.Cluster()
    try:
        environment = dict(os.environ, ZENTRIVO_TEST_POSTGRES=cluster.uri())
        result = subprocess.run([arguments.tests, f"--gtest_filter={arguments.filter}"], env=environment,
                                capture_output=True, text=True)
        output = result.stdout + result.stderr
        # The cases' own output never holds the password; say so if it does.
        if cluster.password in output:
            print("FAILED: the database password appeared in the tests' output")
            return 1
        print(output)
        if "[  SKIPPED ]" in output or "[  PASSED  ] 0 tests" in output:
            print("FAILED: the PostgreSQL cases did not run")
            return 1
        return result.returncode
    finally:
        cluster.remove()


if __name__ == "__main__":
    sys.exit(main())
